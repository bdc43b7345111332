#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace veltrano::layout {

// The client area in twips (twips.h).
inline constexpr int kClientWidth = 5220;
inline constexpr int kClientHeight = 5685;

enum class Kind { Button, ListBox, Label, WhiteBox, TextBox, Frame };

struct Font {
    std::string_view family;  // empty: the toolkit's default font
    double points = 0;
    bool bold = false;
};
inline constexpr Font kDefaultFont{};
inline constexpr Font kTimes{"Times New Roman", 10.5, true};
inline constexpr Font kTimesLarge{"Times New Roman", 11.25, true};
inline constexpr Font kHeading{"Times New Roman", 13.5, true};

enum class Align { Left, Right, Centre };

// One control of the main window, as it is at start. The array below is in
// stacking order: within a layer, an earlier control lies above a later one,
// and labels lie below every other control.
struct Control {
    std::string_view name;
    Kind kind;
    std::string_view caption;  // UTF-8; list boxes: items separated by '|'
    int left, top, width, height;
    Font font = kTimes;
    bool visible = true;
    int tab = -1;  // place in the tab order
    std::string_view tooltip = {};
    Align align = Align::Left;
    bool autoSize = false;  // sizes itself to its text
    bool wordWrap = false;
    bool insideFrame = false;  // placed inside Frame1
};

// clang-format off
inline constexpr std::array kControls = {
    Control{"cmd3Day", Kind::Button, "&3-Day", 3960, 4200, 972, 372, kTimesLarge, true, 28},
    Control{"cmdLimit", Kind::Button, "&Limit", 3960, 2640, 972, 372, kTimes, true, 27,
            "Click here to limit menu to items that will be under the day's remaining balance."},
    Control{"cmdPortion", Kind::Button, "\u00f7", 4440, 3120, 486, 492, Font{"MS Sans Serif", 13.5, true}, false, 26,
            "Calculate a portion, such as 3 oz. of milk rather than 8 oz."},
    Control{"cmdMulti", Kind::Button, "X", 3960, 3120, 486, 492, Font{"MS Sans Serif", 9.75, true}, false, 25,
            "Multiply servings"},
    Control{"lstMulti", Kind::ListBox, "1|2|3|4|5|6|7|8|9|10", 3960, 3120, 972, 255, kDefaultFont, false, 24},
    Control{"lstUnit", Kind::ListBox, "0|0|0", 1080, 4440, 972, 255, kDefaultFont, false, 23},
    Control{"lstServing", Kind::ListBox, "0|0|0", 720, 4440, 972, 255, kDefaultFont, false, 22},
    Control{"lstValue", Kind::ListBox, "0|0|0", 360, 4440, 972, 255, kDefaultFont, false, 19},
    Control{"cmdClear", Kind::Button, "&Clear", 3960, 3720, 972, 372, kTimesLarge, false, 18},
    Control{"lstFoodItem", Kind::ListBox, "Rye|Wheat|White", 2520, 3120, 1212, 315, kTimes, false, 17},
    Control{"lstFoodGroup", Kind::ListBox, "Breads|Dairy|Fruits|Grains|Meats|Vegetables", 2520, 3120, 1212, 315,
            kTimes, true, 16},
    Control{"cmdExit", Kind::Button, "E&xit", 3960, 5160, 972, 372, kTimes, true, 4},
    Control{"cmdPrint", Kind::Button, "&Print", 3960, 4680, 972, 372, kTimes, true, 3},
    Control{"cmdCalc", Kind::Button, "&Add", 3960, 2160, 972, 372, kTimes, false, 2},
    Control{"txtBudget", Kind::TextBox, "", 2520, 1680, 1212, 325, kTimes, true, 5, {}, Align::Right},
    Control{"Frame1", Kind::Frame, "", 480, 120, 4092, 1212, kTimes, true, 6},
    Control{"Label1", Kind::Label, "Veltrano", 720, 360, 2772, 612, kHeading, true, 7, {}, Align::Centre, false,
            false, true},
    Control{"lblSelect2", Kind::Label, "Selections limited to remaining balance", 360, 3360, 1995, 495, kDefaultFont,
            false, 29},
    Control{"lblHistory", Kind::Label, "(Double click value to see history)", 240, 5160, 2400, 192, kDefaultFont,
            true, 21, {}, Align::Left, true},
    Control{"lblAuthors", Kind::Label, "Made by the Veltrano developers, 2026", 720, 1320, 3504, 192, kDefaultFont,
            true, 20, {}, Align::Left, true},
    Control{"lblAverage", Kind::WhiteBox, "", 2520, 4680, 1212, 324, kTimes, true, 15, {}, Align::Right},
    Control{"lbl7DayOrWeek", Kind::Label, "Latest 7 Day Average", 240, 4680, 2004, 240, kTimes, true, 14, {},
            Align::Left, true, true},
    Control{"lblValue", Kind::WhiteBox, "", 2520, 3840, 1212, 324, kTimes, false, 13, {}, Align::Right},
    Control{"lblFIV", Kind::Label, "Food Item Value for ", 240, 3840, 1968, 240, kTimes, false, 12, {}, Align::Left,
            true},
    Control{"lblSelect", Kind::Label, "Select Food Group", 240, 3120, 1752, 240, kTimes, true, 1, {}, Align::Left,
            true},
    Control{"lblBalance", Kind::WhiteBox, "", 2520, 2640, 1212, 324, kTimes, true, 11, {}, Align::Right},
    Control{"Label5", Kind::Label, "Today's Balance", 240, 2640, 1524, 240, kTimes, true, 10, {}, Align::Left, true},
    Control{"lblTotal", Kind::WhiteBox, "0", 2520, 2160, 1212, 324, kTimes, true, 9, {}, Align::Right},
    Control{"Label3", Kind::Label, "Today's Total", 240, 2160, 1284, 240, kTimes, true, 8, {}, Align::Left, true},
    Control{"Label2", Kind::Label, "Today's &Budget", 240, 1680, 2172, 336, kTimes, true, 0, {}, Align::Left, true},
};
// clang-format on

}  // namespace veltrano::layout
