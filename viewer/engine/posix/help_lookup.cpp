// On the terminal the help file may also be the one installed with the
// viewer, taken when "." and the PATH hold none. Start-up only needs to know
// whether there is a help file (the title row shows F1 when there is): with
// the installed one there, that is known at once, and which file H shows is
// looked for at the first H. So a PATH of large folders costs nothing at
// start, and the answer is the one a search at start would give.
//
// Without it, what each folder held is remembered between runs: an
// unchanged folder costs one stat, however large it is.
#include "platform/data_files.h"
#include "platform/remembered_searches.h"
#include "viewer/engine/view_state.h"
#include "viewer/engine/viewer.h"

namespace {

using HelpPath = char[decltype(view.help_path)::capacity + 1];

void find_help_remembering()
{
    platform::recall_searches("help-search");
    find_help_on_path();
    platform::keep_searches();
}

} // namespace

void find_help_file()
{
    HelpPath path;
    if (!platform::installed_file(help_file_name, path, sizeof path)) {
        find_help_remembering();
        return;
    }
    view.help_path.clear();   // chosen at the first H
    view.help_available = true;
}

void settle_help_path()
{
    if (!view.help_available || !view.help_path.empty()) return;
    find_help_remembering();
    HelpPath path;
    if (view.help_available || !platform::installed_file(help_file_name, path, sizeof path)) return;
    view.help_path.assign(path);
    view.help_available = true;
}
