// The export writes through the output sink's buffer of 1024 bytes, polls
// the keyboard once per book line (and while the file takes no bytes), and
// on Esc leaves the disk as it found it: a new or overwritten file is
// written whole and takes its name only when complete, a file appended to
// is cut back to its earlier length.
#include "viewer/engine/page_display.h"
#include "viewer/engine/status_line.h"
#include "viewer/tools/export.h"
#include "viewer/tools/export_form.h"
#include "console/cursor.h"
#include "console/line_editor.h"
#include "console/screen_writes.h"
#include "platform/host.h"
#include "book/book_image.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/output_range.h"
#include "viewer/tools/output_sink.h"
#include "viewer/tools/search_state.h"
#include "viewer/tools/status_questions.h"
#include "viewer/tools/tools.h"

ExportState export_state;

namespace {

// The file name is typed as it is meant, a tilde included, up to its whole
// capacity: a name is used as typed or refused, never cut.
constexpr uint8_t file_name_capacity = decltype(export_state.export_file_name)::capacity;
constexpr FieldShape file_name_field = {prompt_field_width, file_name_capacity, true};

// The file being written, and where appended text starts.
struct ExportFile {
    uint16_t handle;
    bool appending;
    uint32_t earlier_length;
};
ExportFile out;

uint8_t export_char(uint8_t byte)
{
    switch (byte) {
    case highlight1_on: case highlight2_on: case highlight3_on: return '<';
    case highlight1_off: case highlight2_off: case highlight3_off: return '>';
    case form_feed: return ' ';
    default: return byte;
    }
}

// The answer to the file-exists question: 'A', 'O', or Esc.
uint8_t ask_exists()
{
    cursor_on();
    goto_xy(1, view.screen_rows);
    draw_status_line();
    const uint8_t key = ask_letter(" File already exists, <A>ppend or <O>verwrite ? (or Esc) ",
                                   export_state.exists_choice, "\r\x1b" "AO");
    draw_status_line();
    if (key == key_enter) return export_state.exists_choice;
    if (key != key_esc) export_state.exists_choice = key;
    return key;
}

bool file_exists(const char* name)
{
    uint16_t handle = 0;
    if (platform::file_open(name, platform::access_read, &handle) != platform::dos_ok) return false;
    platform::file_close(handle);
    return true;
}

uint16_t open_for_append(const char* name)
{
    uint32_t end = 0;
    uint16_t result = platform::file_open(name, platform::access_write, &out.handle);
    if (result != platform::dos_ok) return result;
    result = platform::file_seek(out.handle, 0, platform::seek_end, &end);
    if (result != platform::dos_ok) {
        platform::file_close(out.handle);
        return result;
    }
    out.appending = true;
    out.earlier_length = end;
    return platform::dos_ok;
}

// Opens the named file as the answer says: dos_ok, or the failure's code.
uint16_t open_export_file(const char* name, uint8_t choice)
{
    out.appending = false;
    out.earlier_length = 0;
    if (name[0] == 0) return platform::dos_path_not_found;   // an empty name names no file
    if (choice == 'A') return open_for_append(name);
    return platform::file_create_whole(name, &out.handle);
}

// name in room characters at most: when it is longer, its start and its end
// with "..." between them.
void append_shortened(String255& message, Text name, int room)
{
    if (name.length() <= room) {
        message.append(name.chars, name.length());
        return;
    }
    const int kept = room - 3;
    if (kept <= 0) return;
    const int head = (kept + 1) / 2;
    message.append(name.chars, head);
    message.append("...");
    message.append(name.chars + name.length() - (kept - head), kept - head);
}

// What failed, the file's name, and the system's reason after a colon (when
// it gives one): the name is shortened so that the key prompt after the
// message stays on the row.
void show_failure(Text what, Text name, uint16_t code)
{
    const char* reason = platform::error_reason(code);
    int reason_room = 0;
    while (reason[reason_room] != 0) ++reason_room;
    if (reason_room > 0) reason_room += 2;   // ": "
    String255 message{};
    message.assign(what.chars, what.length());
    append_shortened(message, name, message_room - what.length() - reason_room);
    if (reason_room > 0) {
        message.append(": ");
        message.append(reason);
    }
    show_message(message);
}

enum class WriteEnd : uint8_t { done, failed, cancelled };

// Esc or a failed write: the unwritten buffer is dropped and the file goes
// back to what it was, but for the text a failed write appended.
void drop_export(WriteEnd end)
{
    if (!out.appending) {
        platform::file_discard(out.handle);
        return;
    }
    if (end == WriteEnd::cancelled) {
        uint32_t at = 0;
        uint16_t done = 0;
        platform::file_seek(out.handle, static_cast<int32_t>(out.earlier_length), platform::seek_start, &at);
        platform::file_write(out.handle, nullptr, 0, &done);
    }
    platform::file_close(out.handle);
}

// Esc, while the lines go out or while the file takes none: cancelled.
WriteEnd write_range()
{
    sink_start_file(out.handle);
    put_export_line_end();
    put_export_line_end();
    for (uint32_t n = line_range.range_first; n <= line_range.range_last && sink_open(); ++n) {
        put_export_line(static_cast<uint16_t>(n));
        if (esc_waiting()) return WriteEnd::cancelled;
    }
    sink_flush();
    if (sink.end == SinkEnd::cancelled) return WriteEnd::cancelled;
    return sink.end == SinkEnd::failed ? WriteEnd::failed : WriteEnd::done;
}

void show_sending(Text name)
{
    String255 banner{};
    banner.assign(" . . . sending text to ");
    banner.append(upper_string(name));
    banner.push(' ');
    fast_write(1, view.screen_rows, view.prompt_attr, banner);
}

} // namespace

void reset_export()
{
    export_state.export_file_name.clear();
    export_state.exists_choice = 'A';
}

bool output_line(uint16_t line, String255& text)
{
    String255 source{};
    if (!output_source(line, source)) return false;
    const uint8_t hidden = book().hidden_char;
    text.clear();
    for (int i = 0; i < source.length(); ++i)
        if (source[i] != hidden) text.push(export_char(source[i]));
    return true;
}

void export_text()
{
    choose_output_range();
    if (answer_key == answer_cancelled) return;
    export_state.export_file_name.assign(
        status_prompt("Filename to send to: ", export_state.export_file_name, file_name_field));
    if (answer_key == answer_cancelled) {
        draw_status_line();
        return;
    }
    char typed[file_name_capacity + 1];
    export_state.export_file_name.to_zero_ended(typed);
    char name[256];
    const bool named = platform::typed_file_name(typed, name, sizeof name);
    uint8_t choice = 'O';
    if (named && name[0] != 0 && file_exists(name)) {
        choice = ask_exists();
        if (choice == key_esc) return;
    }
    // A name that names no file has no system's reason to give.
    const uint16_t opened = named ? open_export_file(name, choice) : uint16_t{platform::dos_path_not_found};
    if (opened != platform::dos_ok) {
        show_failure("Cannot create ", export_state.export_file_name,
                     named && name[0] != 0 ? opened : uint16_t{platform::dos_ok});
        draw_status_line();
        return;
    }
    show_sending(export_state.export_file_name);
    const WriteEnd end = write_range();
    if (end == WriteEnd::cancelled) {
        drop_export(end);
        draw_status_line();
        render_page();
        return;
    }
    if (end == WriteEnd::failed) {
        drop_export(end);
        show_failure("File write error", Text(), sink.error);
    } else {
        const uint16_t closed = platform::file_commit(out.handle);
        if (closed != platform::dos_ok) show_failure("File write error", Text(), closed);
    }
    draw_status_line();
}
