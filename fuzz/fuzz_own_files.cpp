// Feeds arbitrary files to the readers of the user's own foods and meals. The
// input's first byte picks which (even: myfoods.txt, odd: meals.txt); the rest
// is the file. Checks, besides no crash and no sanitizer report:
// - every food read is one that checking would accept, with no name used
//   twice, and a fault is reported exactly when a line was left out;
// - what is read is what writing gives back: the bytes written for the foods
//   or meals read, read again, give the same foods or meals without a fault,
//   and writing those gives the same bytes;
// - every meal read is one that checking would accept beside those before it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.h"
#include "table/meals.h"
#include "table/my_foods.h"

namespace {

using namespace veltrano;
using veltrano::fuzz::Check;

void checkMyFoods(std::string_view bytes)
{
    const FoodTable mine = parseMyFoods(bytes);
    Check(mine.fault.has_value() == (mine.badRecords > 0), "a fault is reported exactly when a line was left out");
    for (std::size_t i = 0; i < mine.foods.size(); ++i) {
        const FoodRecord& food = mine.foods[i];
        Check(food.own && food.line > 0, "every food read is the user's, with its line");
        Check(checkFoodFields(food).has_value(), "every food read is one that checking accepts");
        const std::vector<FoodRecord> before(mine.foods.begin(), mine.foods.begin() + static_cast<std::ptrdiff_t>(i));
        Check(checkMyFood(food, before, {}).has_value(), "no name read is used twice");
    }
    const std::string written = myFoodsBytes(mine.foods);
    const FoodTable again = parseMyFoods(written);
    Check(!again.fault && again.foods.size() == mine.foods.size(), "the written foods read back whole");
    for (std::size_t i = 0; i < mine.foods.size(); ++i) {
        FoodRecord expected = mine.foods[i];
        expected.line = static_cast<int>(i) + 1;
        Check(again.foods[i] == expected, "the written foods read back as they were");
    }
    Check(myFoodsBytes(again.foods) == written, "writing what was read back gives the same bytes");
}

void checkMeals(std::string_view bytes)
{
    const auto meals = parseMeals(bytes);
    if (!meals) {
        Check(!meals.error().text.empty(), "a damaged file says why");
        return;
    }
    for (std::size_t i = 0; i < meals->size(); ++i) {
        const std::vector<Meal> before(meals->begin(), meals->begin() + static_cast<std::ptrdiff_t>(i));
        Check(checkMeal((*meals)[i], before).has_value(), "every meal read is one that checking accepts");
    }
    const std::string written = mealsBytes(*meals);
    const auto again = parseMeals(written);
    Check(again.has_value() && *again == *meals, "the written meals read back as they were");
    Check(mealsBytes(*again) == written, "writing what was read back gives the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        checkMyFoods(bytes);
    } else {
        checkMeals(bytes);
    }
    return 0;
}
