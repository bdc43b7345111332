/*
 * Describes the main window at start as plain data: one Control row for each control, placed and
 * sized in twips, a twentieth of a point each. The rows are compile-time constants and their
 * string views point at literals, so nothing here is built or freed at run time. The order of the
 * rows carries the stacking, and the tab field the order of keyboard moves, so either can be
 * changed without the other. Some rows share a place and differ in their visible flag, such as
 * lstFoodGroup, shown at start, and lstFoodItem, hidden, both at left 2520 and top 3120.
 */
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

namespace veltrano::layout {

// The client area in twips (twips.h).
inline constexpr int kClientWidth = 5220;
// At 96 dots per inch a pixel is 15 twips, so the client area of 5220 by 5685 twips makes 348 by
// 379 pixels. The lowest control, cmdExit, ends at 5160 + 372 = 5532, inside this height.
inline constexpr int kClientHeight = 5685;

// Button stands first and so has the value 0, which a row that left out its kind would get without
// an error. WhiteBox is used for lblTotal, lblBalance, lblValue and lblAverage, the right-aligned
// boxes beside their captions, and Label for the captions themselves.
enum class Kind { Button, ListBox, Label, WhiteBox, TextBox, Frame };

// Family and size go together: the named fonts below set both, and kDefaultFont sets neither.
struct Font {
    std::string_view family;  // empty: the toolkit's default font
    // Fractions are in use, such as 10.5 and 11.25, so a whole number type would change the size
    // of the text. 0 goes with an empty family and is no real size.
    double points = 0;
    bool bold = false;
};
inline constexpr Font kDefaultFont{};
// Also the initial value of Control::font. A row that named no font would get this one, not the
// toolkit's default.
inline constexpr Font kTimes{.family = "Times New Roman", .points = 10.5, .bold = true};
inline constexpr Font kTimesLarge{.family = "Times New Roman", .points = 11.25, .bold = true};
inline constexpr Font kHeading{.family = "Times New Roman", .points = 13.5, .bold = true};
// The signs on the amount buttons.
inline constexpr Font kSign{.family = "MS Sans Serif", .points = 9.75, .bold = true};
// For the division sign on cmdPortion; the X on cmdMulti beside it has the smaller kSign.
inline constexpr Font kSignLarge{.family = "MS Sans Serif", .points = 13.5, .bold = true};

enum class Align { Left, Right, Centre };

// One control of the main window, as it is at start. The array below is in
// stacking order: within a layer, an earlier control lies above a later one,
// and labels lie below every other control. Rows name every field they set,
// in this order, so that a field given in the wrong place does not compile.
struct Control {
    // No two rows share a name, so a name is enough to tell a control from the others. A new row
    // must keep to this.
    std::string_view name;
    Kind kind;
    // An & stands before the letter of the access key: "E&xit" has x, "&3-Day" has 3. A list box
    // with "0|0|0" starts with three items.
    std::string_view caption;  // UTF-8; list boxes: items separated by '|'
    // Places may overlap, and then the order of the rows counts. cmdMulti runs from 3960 to 3960 +
    // 486 = 4446 and cmdPortion starts at 4440, so they share 6 twips, where cmdPortion, the
    // earlier row, lies above.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Font font = kTimes;
    // The state at start. cmdMulti, cmdPortion and lstMulti lie over one another at top 3120 and
    // all start hidden, so showing one of them has to take the others into account.
    bool visible = true;
    // The rows use the numbers 0 to 29 once each, in an order unlike that of the array. The
    // initial -1 lies outside that range and shows a row that was given no place.
    int tab = -1;  // place in the tab order
    // Empty for a control without a tooltip.
    std::string_view tooltip = {};
    // Right is used for txtBudget and the white boxes, so that figures line up at their last
    // digit. Label1 alone is centred.
    Align align = Align::Left;
    // A label without this keeps the width and height of its row, as lblSelect2 and Label1 do.
    bool autoSize = false;     // a label that sizes itself to its text
    // Set together with autoSize for lbl7DayOrWeek.
    bool wordWrap = false;     // a label that breaks its lines between words
    // Frame1 itself is a row like the others; Label1 is the one control placed in it.
    bool insideFrame = false;  // placed inside Frame1
};

// clang-format off
inline constexpr std::array kControls = {
    Control{.name = "cmd3Day", .kind = Kind::Button, .caption = "&3-Day",
            .left = 3960, .top = 4200, .width = 972, .height = 372, .font = kTimesLarge, .visible = true, .tab = 28},
    Control{.name = "cmdLimit", .kind = Kind::Button, .caption = "&Limit",
            .left = 3960, .top = 2640, .width = 972, .height = 372, .font = kTimes, .visible = true, .tab = 27,
            .tooltip = "Click here to limit menu to items that will be under the day's remaining balance."},
    Control{.name = "cmdPortion", .kind = Kind::Button, .caption = "\u00f7",
            .left = 4440, .top = 3120, .width = 486, .height = 492, .font = kSignLarge, .visible = false, .tab = 26,
            .tooltip = "Calculate a portion, such as 3 oz. of milk rather than 8 oz."},
    Control{.name = "cmdMulti", .kind = Kind::Button, .caption = "X",
            .left = 3960, .top = 3120, .width = 486, .height = 492, .font = kSign, .visible = false, .tab = 25,
            .tooltip = "Multiply servings"},
    Control{.name = "lstMulti", .kind = Kind::ListBox, .caption = "1|2|3|4|5|6|7|8|9|10",
            .left = 3960, .top = 3120, .width = 972, .height = 255, .font = kDefaultFont, .visible = false, .tab = 24},
    Control{.name = "lstUnit", .kind = Kind::ListBox, .caption = "0|0|0",
            .left = 1080, .top = 4440, .width = 972, .height = 255, .font = kDefaultFont, .visible = false, .tab = 23},
    Control{.name = "lstServing", .kind = Kind::ListBox, .caption = "0|0|0",
            .left = 720, .top = 4440, .width = 972, .height = 255, .font = kDefaultFont, .visible = false, .tab = 22},
    Control{.name = "lstValue", .kind = Kind::ListBox, .caption = "0|0|0",
            .left = 360, .top = 4440, .width = 972, .height = 255, .font = kDefaultFont, .visible = false, .tab = 19},
    Control{.name = "cmdClear", .kind = Kind::Button, .caption = "&Clear",
            .left = 3960, .top = 3720, .width = 972, .height = 372, .font = kTimesLarge, .visible = false, .tab = 18},
    Control{.name = "lstFoodItem", .kind = Kind::ListBox, .caption = "Rye|Wheat|White",
            .left = 2520, .top = 3120, .width = 1212, .height = 315, .font = kTimes, .visible = false, .tab = 17},
    Control{.name = "lstFoodGroup", .kind = Kind::ListBox, .caption = "Breads|Dairy|Fruits|Grains|Meats|Vegetables",
            .left = 2520, .top = 3120, .width = 1212, .height = 315, .font = kTimes, .visible = true, .tab = 16},
    Control{.name = "cmdExit", .kind = Kind::Button, .caption = "E&xit",
            .left = 3960, .top = 5160, .width = 972, .height = 372, .font = kTimes, .visible = true, .tab = 4},
    Control{.name = "cmdPrint", .kind = Kind::Button, .caption = "&Print",
            .left = 3960, .top = 4680, .width = 972, .height = 372, .font = kTimes, .visible = true, .tab = 3},
    Control{.name = "cmdCalc", .kind = Kind::Button, .caption = "&Add",
            .left = 3960, .top = 2160, .width = 972, .height = 372, .font = kTimes, .visible = false, .tab = 2},
    Control{.name = "txtBudget", .kind = Kind::TextBox, .caption = "",
            .left = 2520, .top = 1680, .width = 1212, .height = 325, .font = kTimes, .visible = true, .tab = 5,
            .align = Align::Right},
    Control{.name = "Frame1", .kind = Kind::Frame, .caption = "",
            .left = 480, .top = 120, .width = 4092, .height = 1212, .font = kTimes, .visible = true, .tab = 6},
    Control{.name = "Label1", .kind = Kind::Label, .caption = "Veltrano",
            .left = 720, .top = 360, .width = 2772, .height = 612, .font = kHeading, .visible = true, .tab = 7,
            .align = Align::Centre, .insideFrame = true},
    Control{.name = "lblSelect2", .kind = Kind::Label, .caption = "Selections limited to remaining balance",
            .left = 360, .top = 3360, .width = 1995, .height = 495, .font = kDefaultFont, .visible = false, .tab = 29},
    Control{.name = "lblHistory", .kind = Kind::Label, .caption = "(Double click value to see history)",
            .left = 240, .top = 5160, .width = 2400, .height = 192, .font = kDefaultFont, .visible = true, .tab = 21,
            .autoSize = true},
    Control{.name = "lblAuthors", .kind = Kind::Label, .caption = "Made by the Veltrano developers, 2026",
            .left = 720, .top = 1320, .width = 3504, .height = 192, .font = kDefaultFont, .visible = true, .tab = 20,
            .autoSize = true},
    Control{.name = "lblAverage", .kind = Kind::WhiteBox, .caption = "",
            .left = 2520, .top = 4680, .width = 1212, .height = 324, .font = kTimes, .visible = true, .tab = 15,
            .align = Align::Right},
    Control{.name = "lbl7DayOrWeek", .kind = Kind::Label, .caption = "Latest 7 Day Average",
            .left = 240, .top = 4680, .width = 2004, .height = 240, .font = kTimes, .visible = true, .tab = 14,
            .autoSize = true, .wordWrap = true},
    Control{.name = "lblValue", .kind = Kind::WhiteBox, .caption = "",
            .left = 2520, .top = 3840, .width = 1212, .height = 324, .font = kTimes, .visible = false, .tab = 13,
            .align = Align::Right},
    Control{.name = "lblFIV", .kind = Kind::Label, .caption = "Food Item Value for ",
            .left = 240, .top = 3840, .width = 1968, .height = 240, .font = kTimes, .visible = false, .tab = 12,
            .autoSize = true},
    Control{.name = "lblSelect", .kind = Kind::Label, .caption = "Select Food Group",
            .left = 240, .top = 3120, .width = 1752, .height = 240, .font = kTimes, .visible = true, .tab = 1,
            .autoSize = true},
    Control{.name = "lblBalance", .kind = Kind::WhiteBox, .caption = "",
            .left = 2520, .top = 2640, .width = 1212, .height = 324, .font = kTimes, .visible = true, .tab = 11,
            .align = Align::Right},
    Control{.name = "Label5", .kind = Kind::Label, .caption = "Today's Balance",
            .left = 240, .top = 2640, .width = 1524, .height = 240, .font = kTimes, .visible = true, .tab = 10,
            .autoSize = true},
    Control{.name = "lblTotal", .kind = Kind::WhiteBox, .caption = "0",
            .left = 2520, .top = 2160, .width = 1212, .height = 324, .font = kTimes, .visible = true, .tab = 9,
            .align = Align::Right},
    Control{.name = "Label3", .kind = Kind::Label, .caption = "Today's Total",
            .left = 240, .top = 2160, .width = 1284, .height = 240, .font = kTimes, .visible = true, .tab = 8,
            .autoSize = true},
    Control{.name = "Label2", .kind = Kind::Label, .caption = "Today's &Budget",
            .left = 240, .top = 1680, .width = 2172, .height = 336, .font = kTimes, .visible = true, .tab = 0,
            .autoSize = true},
};
// clang-format on

}  // namespace veltrano::layout
