#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/expected.h"
#include "table/food_search.h"

namespace veltrano {

// The folder, beside the shipped table, that holds the USDA National Nutrient
// Database for Standard Reference, Release 28 (SR28): its own files for protein.
inline constexpr const char* kReferenceFolderName = "usda-sr28";
// The files of that folder the reference is read from.
inline constexpr const char* kReferenceFoodsFile = "FOOD_DES.txt";
inline constexpr const char* kReferenceProteinFile = "NUT_DATA_protein.txt";
inline constexpr const char* kReferenceMeasuresFile = "WEIGHT.txt";
inline constexpr const char* kReferenceGroupsFile = "FD_GROUP.txt";

// A household measure of a reference food: `amount` of `description` weighs
// `grams` ("1", "cup, chopped", 128). Its texts are UTF-8.
struct ReferenceMeasure {
    double amount = 0;
    std::string_view description;
    double grams = 0;

    bool operator==(const ReferenceMeasure&) const = default;
};

// The measure every reference food has after its own: 100 g.
inline constexpr ReferenceMeasure kHundredGrams{100, "g", 100};

// A food of the reference; its texts are views into the ReferenceFoods that
// gave it, in UTF-8.
struct ReferenceFood {
    std::uint32_t ndb = 0;       // its NDB number, shown with five digits (ndbText)
    std::string_view name;       // Long_Desc, whole
    std::string_view groupCode;  // "0100"
    std::string_view groupName;  // "Dairy and Egg Products"
    double proteinPer100g = 0;   // Nutr_Val of nutrient 203, as the file writes it
};

// Reads the reference shipped beside the food table: `shippedFolder` is the
// folder the shipped proteintable.txt is found in (share/veltrano in the build
// tree and the installed tree alike), the reference its kReferenceFolderName.
class ReferenceFoods;
Expected<ReferenceFoods> readShippedReference(const std::filesystem::path& shippedFolder);

// An NDB number as the USDA writes it: five digits, with leading zeros.
std::string ndbText(std::uint32_t ndb);

// The 8,789 foods of SR28 with their protein and household measures, read
// whole from the shipped folder, and found by the words of their names as the
// table's foods are (FoldedNames). Held compactly: the texts end to end, a few
// numbers for each food and measure.
class ReferenceFoods final {
public:
    // Reads the reference from `folder` (the shipped folder's
    // kReferenceFolderName). A file that is missing, cannot be read or holds
    // a line that is not as SR28 writes it gives one Fault naming the file,
    // and the line where there is one.
    static Expected<ReferenceFoods> read(const std::filesystem::path& folder);

    // Where the files' bytes come from: the bytes of the file of that name in
    // the folder, or why they cannot be had.
    using Source = std::function<Expected<std::string>(const char* fileName)>;
    // As read, with the files' bytes from `source`; `folder` names them in faults.
    static Expected<ReferenceFoods> readFrom(const std::filesystem::path& folder, const Source& source);

    std::size_t size() const { return m_foods.size(); }
    ReferenceFood food(std::size_t index) const;
    // The position of the food with NDB number `ndb`, if there is one.
    std::optional<std::size_t> findNdb(std::uint32_t ndb) const;
    // The food's household measures in the file's order, then kHundredGrams.
    std::vector<ReferenceMeasure> measures(std::size_t index) const;

    // The positions of the foods whose names hold every word of `query` (any
    // order, accent- and case-blind, as the table's foods are found): those
    // that start with the first word, then the others, each by NDB number.
    std::vector<std::size_t> search(std::string_view query) const;

    // The bytes the reference holds on the heap, for the benchmark.
    std::size_t heapBytes() const;

private:
    struct StoredFood {
        std::uint32_t ndb;
        std::uint32_t nameEnd;      // in m_names
        std::uint32_t measuresEnd;  // in m_measures
        std::uint32_t group;        // in m_groups
        double proteinPer100g;
    };
    struct StoredMeasure {
        double amount;
        double grams;
        std::uint32_t descriptionEnd;  // in m_measureTexts
    };
    struct Group {
        std::string code;
        std::string name;
    };

    std::vector<StoredFood> m_foods;  // by NDB number
    std::string m_names;
    std::vector<StoredMeasure> m_measures;
    std::string m_measureTexts;
    std::vector<Group> m_groups;
    FoldedNames m_folded;
};

// How much of a measure is eaten: a number of the measures ("3" of "1 large")
// or a portion in the measure's unit ("150" of "100 g", "1.5" of "0.5 cup").
enum class ReferenceAmount { Servings, Portion };

// The whole grams of protein in `howMuch` of `measure` of a food with
// `proteinPer100g`: protein per 100 g × the measure's grams / 100 × the
// servings, or × the portion / the measure's amount, rounded once, half to
// even, to a whole gram (three large eggs of 12.56 g per 100 g and 50 g each
// are 19 g, not three times a rounded 6). Refused with a Fault when `howMuch`
// is not above 0 or the grams leave 16 bits (-32768 to 32767).
Expected<std::int16_t> referenceProteinGrams(double proteinPer100g, const ReferenceMeasure& measure,
                                             ReferenceAmount kind, double howMuch);

// The group of Veltrano's six (kFoodGroups) that a food of the USDA group
// `groupCode` is kept under as one of the user's own foods; docs/decisions.md
// lists the table. A code that is none of SR28's 25 gives nullopt.
std::optional<std::string_view> veltranoGroupOf(std::string_view groupCode);

}  // namespace veltrano
