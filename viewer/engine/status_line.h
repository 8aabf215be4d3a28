// The status line (title row and status row), status-row messages and the
// small writers the tools share.
#pragma once
#include <cstdint>
#include "common/pstring.h"
#include "platform/pc.h"

void draw_status_line();
void draw_position();
// The message on the status row, the rest of the row blank, and a wait for
// a key. A text of message_room characters leaves room for the key prompt
// after it; a longer one pushes the prompt off the row.
void show_message(Text text);
constexpr int message_room = 59;
void centre_write(platform::ScreenColumn left, platform::ScreenColumn right, uint8_t row, uint8_t attr, Text text);
void write_here(Text text);
void use_normal_attr();
