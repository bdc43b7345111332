// Feeds arbitrary files to the reader of the USDA SR28 reference. The input is
// the four files, FD_GROUP, FOOD_DES, NUT_DATA and WEIGHT in that order,
// separated by NUL bytes (which the release's files never hold); missing ones
// are empty. Checks, besides no crash and no sanitizer report:
// - a fault starts by naming one of the four files, and its line is one that
//   file has;
// - a reference read holds each food once, by NDB number, with a name, a
//   group of FD_GROUP and a protein from 0 to 100 g, findNdb finds each where
//   it is, and each food's measures have a weight and end in 100 g;
// - a food is found by its name's first word, and a query without words finds
//   nothing;
// - the grams of one serving of each measure are whole grams within 16 bits or
//   a fault, never anything else.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "table/reference_foods.h"

namespace {

using namespace veltrano;
using veltrano::fuzz::Check;

std::size_t lineCount(std::string_view bytes)
{
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                    std::count(bytes.begin(), bytes.end(), '\r')) +
           1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::array<std::string, 4> files;
    std::size_t start = 0;
    for (std::size_t i = 0; i < files.size() && start <= input.size(); ++i) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        files[i] = std::string(input.substr(start, end - start));
        start = end + 1;
    }
    const std::array<const char*, 4> names = {kReferenceGroupsFile, kReferenceFoodsFile, kReferenceProteinFile,
                                              kReferenceMeasuresFile};
    const auto reference = ReferenceFoods::readFrom("ref", [&](const char* fileName) -> Expected<std::string> {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (std::string_view(fileName) == names[i]) return files[i];
        }
        return faultOf("no such file");
    });
    if (!reference) {
        const Fault& fault = reference.error();
        bool named = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!fault.text.starts_with(std::string("The USDA reference file ref/") + names[i] + " ")) continue;
            named = true;
            Check(fault.line >= 0 && static_cast<std::size_t>(fault.line) <= lineCount(files[i]),
                  "a fault's line is one its file has");
        }
        Check(named, "a fault starts by naming one of the four files");
        return 0;
    }
    Check(reference->search("").empty() && reference->search(" \t ").empty(), "no words find nothing");
    for (std::size_t i = 0; i < reference->size(); ++i) {
        const ReferenceFood food = reference->food(i);
        Check(!food.name.empty() && !food.groupCode.empty(), "each food has a name and a group");
        Check(food.proteinPer100g >= 0 && food.proteinPer100g <= 100, "each protein is from 0 to 100 g");
        Check(ndbText(food.ndb).size() == 5, "each NDB number has five digits");
        Check(reference->findNdb(food.ndb) == i, "findNdb finds each food where it is");
        Check(i == 0 || reference->food(i - 1).ndb < food.ndb, "the foods are by NDB number, each once");
        const std::string_view name = food.name;
        const std::size_t wordStart = name.find_first_not_of(" \t");
        if (wordStart != std::string_view::npos) {
            const std::string_view word = name.substr(wordStart, name.find_first_of(" \t", wordStart) - wordStart);
            const auto found = reference->search(word);
            Check(std::find(found.begin(), found.end(), i) != found.end(), "a food is found by its first word");
        }
        const auto measures = reference->measures(i);
        Check(!measures.empty() && measures.back() == kHundredGrams, "the measures end in 100 g");
        for (const ReferenceMeasure& measure : measures) {
            Check(measure.amount > 0 && measure.grams > 0 && !measure.description.empty(),
                  "each measure has an amount, a weight and a description");
            const auto grams = referenceProteinGrams(food.proteinPer100g, measure, ReferenceAmount::Servings, 1);
            Check(grams.has_value() || !grams.error().text.empty(), "grams or a fault that says why");
        }
    }
    return 0;
}
