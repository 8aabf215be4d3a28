// Video memory and the BIOS video service of the modelled PC.
#include <algorithm>
#include <cstring>
#include "platform/frontend.h"
#include "platform/pc/model.h"

namespace platform {

namespace {

PcModel model;
bool started = false;

uint16_t default_cursor_shape(uint8_t mode)
{
    return mode == 7 ? 0x0B0C : 0x0607;
}

bool is_ega_class()
{
    return model.profile.adapter == Adapter::ega || model.profile.adapter == Adapter::vga;
}

// The PS/2 video BIOS of the VGA and the MCGA: video addressing and the
// blink switch.
bool is_ps2_video()
{
    return model.profile.adapter == Adapter::vga || model.profile.adapter == Adapter::mcga;
}

// The rows the display gives in one mode or another: a text mode's, the
// 8x8 font's, the start's.
int most_rows(const DisplayProfile& p)
{
    return std::max({p.text_rows, p.font_rows, p.start_rows});
}

// Every cell the display can show a space in light grey: its columns by its
// most rows, rows as far apart as the columns. The blank part doubled at
// each copy, far fewer steps than a cell at a time.
void blank_screen()
{
    const VideoOffset used =
        std::min<VideoOffset>(static_cast<VideoOffset>(model.profile.columns) * most_rows(model.profile) * 2, video_bytes);
    model.video[0] = ' ';
    model.video[1] = 0x07;
    for (VideoOffset done = 2; done < used; done *= 2)
        std::memcpy(&model.video[done], model.video, std::min<VideoOffset>(done, used - done));
}

void set_mode(uint8_t mode, bool keep_memory)
{
    model.mode = mode;
    model.rows = model.profile.text_rows;
    model.columns = model.profile.columns;
    model.cursor_col = 0;
    model.cursor_row = 0;
    model.cursor_shape = default_cursor_shape(mode);
    model.blink = true;
    model.cga_mode_register = 0x29;
    if (!keep_memory) blank_screen();
}

void load_8x8_font()
{
    if (!is_ega_class()) return;
    model.rows = model.profile.font_rows;
    model.cursor_shape = 0x0607;
}

// Service 1Ah: only VGA and MCGA answer.
void display_combination(Regs& r)
{
    const DisplayProfile& p = model.profile;
    uint8_t code;
    switch (p.adapter) {
    case Adapter::vga: code = p.colour_display ? 0x08 : 0x07; break;
    case Adapter::mcga: code = p.colour_display ? 0x0C : 0x0B; break;
    default: return;
    }
    r.ax = word(hi(r.ax), 0x1A);
    r.bx = word(0, code);
}

// Service 12h: EGA information (BL = 10h, EGA and VGA) and video
// addressing (BL = 32h, VGA and MCGA).
void alternate_select(Regs& r)
{
    if (lo(r.bx) == 0x10 && is_ega_class()) {
        r.bx = word(model.profile.colour_display ? 0 : 1, 0x03);   // 256 KB
        r.cx = 0x0009;
    } else if (lo(r.bx) == 0x32 && is_ps2_video()) {
        r.ax = word(hi(r.ax), 0x12);
    }
}

// The bytes of a copy that lie in video memory; those past its end read
// as 0xFF and take no writes.
uint16_t bytes_inside(VideoOffset offset, uint16_t count)
{
    if (offset >= video_bytes) return 0;
    return static_cast<uint16_t>(std::min<VideoOffset>(count, video_bytes - offset));
}

} // namespace

void fit_to_window(DisplayProfile& profile, int columns, int rows)
{
    const bool pc_size = columns == screen_columns && (rows == 25 || rows == 43 || rows == 50);
    const uint8_t shown = static_cast<uint8_t>(rows < max_screen_rows ? rows : max_screen_rows);
    profile.columns = static_cast<uint16_t>(columns < max_screen_columns ? columns : max_screen_columns);
    profile.start_rows = shown;
    profile.font_rows = shown;
    profile.text_rows = pc_size ? uint8_t{25} : shown;
}

PcModel& pc()
{
    if (!started) pc_reset();
    return model;
}

// A blank screen in the mode with the display's starting rows, the console
// window over all of it.
void set_start_screen(uint8_t mode)
{
    set_mode(mode, false);
    if (model.profile.start_rows > model.rows) model.rows = model.profile.start_rows;
    model.win_x1 = 0;
    model.win_y1 = 0;
    model.win_x2 = static_cast<uint16_t>(model.columns - 1);
    model.win_y2 = static_cast<uint8_t>(model.rows - 1);
    model.last_mode = model.rows > 25 ? static_cast<uint16_t>(model.mode | font_8x8) : model.mode;
}

void pc_reset()
{
    started = true;
    static_cast<PcState&>(model) = PcState{};
    model.profile = frontend::display_profile();
    set_start_screen(model.profile.start_mode);
    model.text_attr = 0x07;
    model.normal_attr = 0x07;
}

bool display_changed()
{
    PcModel& m = pc();
    if (!frontend::take_display_change()) return false;
    const DisplayProfile& now = frontend::display_profile();
    m.profile.start_rows = now.start_rows;
    m.profile.font_rows = now.font_rows;
    m.profile.text_rows = now.text_rows;
    m.profile.columns = now.columns;
    set_start_screen(m.mode);
    return true;
}

uint16_t text_columns() { return pc().columns; }

uint8_t video_read(uint16_t, VideoOffset offset)
{
    return offset < video_bytes ? pc().video[offset] : 0xFF;
}

void video_write(uint16_t, VideoOffset offset, uint8_t value)
{
    if (offset < video_bytes) pc().video[offset] = value;
}

void video_copy_out(uint16_t, VideoOffset offset, uint8_t* dst, uint16_t count)
{
    const uint16_t inside = bytes_inside(offset, count);
    if (inside > 0) std::memcpy(dst, &pc().video[offset], inside);
    std::memset(dst + inside, 0xFF, count - inside);
}

void video_copy_in(uint16_t, VideoOffset offset, const uint8_t* src, uint16_t count)
{
    const uint16_t inside = bytes_inside(offset, count);
    if (inside > 0) std::memcpy(&pc().video[offset], src, inside);
}

void bios_video(Regs& r)
{
    PcModel& m = pc();
    switch (hi(r.ax)) {
    case 0x00:
        set_mode(lo(r.ax) & 0x7F, (lo(r.ax) & 0x80) != 0);
        break;
    case 0x01:
        m.cursor_shape = r.cx;
        break;
    case 0x02:
        m.cursor_row = hi(r.dx);
        m.cursor_col = lo(r.dx);
        break;
    case 0x03:
        r.cx = m.cursor_shape;
        r.dx = word(m.cursor_row, static_cast<uint8_t>(m.cursor_col));
        break;
    case 0x0F:
        r.ax = word(static_cast<uint8_t>(m.columns > 255 ? 255 : m.columns), m.mode);
        r.bx = word(0, lo(r.bx));
        break;
    case 0x10:
        if (lo(r.ax) == 0x03 && (is_ega_class() || is_ps2_video())) m.blink = lo(r.bx) != 0;
        break;
    case 0x11:
        if (lo(r.ax) == 0x12 || lo(r.ax) == 0x02) load_8x8_font();
        break;
    case 0x12:
        alternate_select(r);
        break;
    case 0x1A:
        if (lo(r.ax) == 0x00) display_combination(r);
        break;
    case 0x1C:
        if (m.profile.adapter == Adapter::vga) r.ax = word(hi(r.ax), 0x1C);
        break;
    default:
        break;
    }
}

uint16_t bios_equipment()
{
    // Bits 4-5: 11 = 80x25 monochrome, 10 = 80x25 colour.
    const bool mono = pc().profile.adapter == Adapter::mda ||
                      (pc().profile.start_mode == 7);
    return static_cast<uint16_t>(0x0021 | (mono ? 0x30 : 0x20));
}

uint8_t port_in(uint16_t port)
{
    PcModel& m = pc();
    if (port != 0x3DA) return 0xFF;
    // Cycles through display, horizontal retrace and, now and then, vertical
    // retrace, so that the retrace waits always end.
    const uint32_t n = m.status_reads++;
    if (n % 16 == 15) return 0x09;
    return (n % 2) ? 0x01 : 0x00;
}

void port_out(uint16_t port, uint8_t value)
{
    PcModel& m = pc();
    if (port == 0x3D8 && m.profile.adapter == Adapter::cga) {
        m.cga_mode_register = value;
        m.blink = (value & 0x20) != 0;
    }
}

// Interrupts are not modelled: nothing else runs while the engine waits for
// a retrace, and the modelled status port always brings one.
void interrupts_off() {}
void interrupts_on() {}

} // namespace platform
