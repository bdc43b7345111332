// The user's own foods as the model holds them: read from myfoods.txt at
// open, and each change saved there at once. They are not steps of the day:
// the undo stack holds the steps on today's entries, which a new day ends.

#include <utility>

#include "day/day_model.h"
#include "ledger/file_io.h"
#include "table/food_search.h"
#include "table/my_foods.h"
#include "ui/text.h"
#include "ui/titles.h"

namespace veltrano {

namespace {

// A fault's text as the sentence that opens a message.
QString sentence(const std::string& text)
{
    // An empty text is passed through, since it has no first letter to raise; "name is missing"
    // becomes "Name is missing".
    QString opened = fromUtf8(text);
    if (!opened.isEmpty()) opened[0] = opened[0].toUpper();
    return opened;
}

const QString kNothingChanged = QStringLiteral(" Nothing was changed.");

}  // namespace

// Ends in one of three states: the file unread, which blocks every later save; read in part, with
// the good foods in use and the fault remembered; or read whole, with no message.
void DayModel::readOwnFoods()
{
    const std::filesystem::path file = m_folder / kMyFoodsFileName;
    Expected<FoodTable> read = readMyFoods(m_folder);
    if (!read) {
        // saveMyFoods() refuses while this is set. Without it, the first food added would replace
        // the whole file with a list that started empty.
        m_myFoodsUnread = read.error();
        emit message(sentence(read.error().text) %
                         QStringLiteral(".\nVeltrano starts without your own foods and does not write over the file."),
                     kMyFoodsTitle);
        return;
    }
    m_myFoods = std::move(read->foods);
    if (!read->fault) return;
    m_myFoodsLeftOut = read->fault;
    const QString leftOut = read->badRecords == 1
                                ? QStringLiteral("1 line could not be read and was left out.")
                                : QStringLiteral("%1 lines could not be read and were left out.").arg(read->badRecords);
    // The last two texts go in through one arg() call, so a "%4" inside the fault's text is not
    // taken for a place to fill.
    emit message(QStringLiteral("Your foods in %1, line %2: %3. %4\nThe file is kept aside as it is before your "
                                "foods are first saved.")
                     .arg(pathText(file))
                     .arg(read->fault->line)
                     .arg(fromUtf8(read->fault->text), leftOut),
                 kMyFoodsTitle);
}

Expected<void> DayModel::addMyFood(FoodRecord food)
{
    const Expected<std::string> table = readProteinTable(m_folder, m_shippedTableFolder);
    if (!table) return refuse(fromUtf8(table.error().text) % kNothingChanged, kMyFoodsTitle);
    // The qualifier picks the free function; unqualified, the name would find this member instead.
    return saveMyFoods(veltrano::addMyFood(m_myFoods, std::move(food), *table));
}

Expected<void> DayModel::changeMyFood(const std::string& name, FoodRecord food)
{
    const Expected<std::string> table = readProteinTable(m_folder, m_shippedTableFolder);
    if (!table) return refuse(fromUtf8(table.error().text) % kNothingChanged, kMyFoodsTitle);
    return saveMyFoods(veltrano::changeMyFood(m_myFoods, name, std::move(food), *table));
}

Expected<void> DayModel::deleteMyFood(const std::string& name)
{
    // Deleting needs no look at the protein table, so it works even when that table cannot be
    // read.
    return saveMyFoods(veltrano::deleteMyFood(m_myFoods, name));
}

// Takes the outcome of an edit made on a copy of the list. The model's own list is replaced only
// after the write succeeds, so each refusal on the way leaves the foods in memory as they were.
Expected<void> DayModel::saveMyFoods(Expected<std::vector<FoodRecord>> edited)
{
    if (!edited) return refuse(sentence(edited.error().text) % u'.' % kNothingChanged, kMyFoodsTitle);
    const std::filesystem::path file = m_folder / kMyFoodsFileName;
    const QString failed = QStringLiteral("Your foods could not be saved in ") % pathText(file) % QStringLiteral(": ");
    if (m_myFoodsUnread) {
        return refuse(
            failed % QStringLiteral("it could not be read at start, so it is not written over.") % kNothingChanged,
            kMyFoodsTitle);
    }
    QString keptNote;
    if (m_myFoodsLeftOut) {
        // Its unread lines would be lost in the rewrite: the file is kept as it is first.
        const Expected<std::filesystem::path> kept = keepFileAside(file, stamp());
        if (!kept) {
            return refuse(failed % QStringLiteral("it has lines that could not be read and could not be kept aside (") %
                              fromUtf8(kept.error().text) % QStringLiteral("), so it is not written over.") %
                              kNothingChanged,
                          kMyFoodsTitle);
        }
        // Cleared as soon as the copy exists, so later saves make no further copies. This holds
        // even if the write below fails, which is why that message carries the note about the kept
        // file too.
        m_myFoodsLeftOut.reset();
        keptNote = QStringLiteral(" The file as it was is kept as ") % pathText(*kept) % u'.';
    }
    const Expected<Written> written = writeMyFoods(m_folder, *edited);
    if (!written)
        return refuse(failed % fromUtf8(written.error().text) % u'.' % kNothingChanged % keptNote, kMyFoodsTitle);
    // Only a warning: the file is written, so the edit still counts as done and the new list is
    // taken over below.
    if (written->folderNotSynced) {
        emit message(QStringLiteral("Your foods were saved in ") % pathText(file) %
                         QStringLiteral(", but its folder could not be synced (") %
                         fromUtf8(written->folderNotSynced->text) %
                         QStringLiteral("), so the change may not survive a power cut."),
                     kMyFoodsTitle);
    }
    // Replaced before the signal, so that a directly connected slot already finds the new list.
    m_myFoods = std::move(*edited);
    emit myFoodsChanged();
    return {};
}

}  // namespace veltrano
