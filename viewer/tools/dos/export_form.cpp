// The DOS form of an export: the book's own bytes, each line ended by CR LF.
#include "viewer/tools/export_form.h"
#include "viewer/engine/view_state.h"
#include "viewer/tools/export.h"
#include "viewer/tools/output_sink.h"

void put_export_line_end()
{
    sink_put(13);
    sink_put(10);
}

void put_export_line(uint16_t line)
{
    String255 text;   // output_line fills it
    if (!output_line(line, text)) return;
    sink_put_text(view.margin_blanks);
    sink_put_text(text);
    put_export_line_end();
}
