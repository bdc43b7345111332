/*
 * Keeps the user's own foods in memory level with their file. A change first builds a whole edited
 * list through a free function, then passes through saveMyFoods, which checks the disk, writes the
 * file and only then replaces the list and signals. Adding and changing also read the food table,
 * so the shipped table's folder must be set before them. UserFile decides whether the file may be
 * written and words most of what is said about it.
 */
#include "day/my_foods_store.h"

#include <QDateTime>
#include <QStringBuilder>
#include <utility>

#include "ledger/file_io.h"
#include "table/food_search.h"
#include "table/my_foods.h"
#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

namespace {

// The leading space joins it to the sentence it is appended to.
const QString kNothingChanged = QStringLiteral(" Nothing was changed.");

}  // namespace

MyFoodsStore::MyFoodsStore(const std::filesystem::path& folder, std::function<QDateTime()> now, QObject* parent)
    : QObject(parent),
      m_folder(folder),
      m_now(std::move(now)),
      m_file(folder / kMyFoodsFileName, QStringLiteral("own foods file"), UserFile::Naming::YourFoods)
{
}

Fault MyFoodsStore::refuse(const QString& text, const QString& title)
{
    emit message(text, title);
    return faultOf(toUtf8(text));
}

void MyFoodsStore::open()
{
    m_file.clearLeftovers();
    readOwnFoods();
}

void MyFoodsStore::readOwnFoods()
{
    const std::filesystem::path& file = m_file.path();
    Expected<FoodTable> read = readMyFoods(m_folder);
    // Reset before the outcome is known, so that a reread which finds every line good does not
    // leave an older fault behind and have the file kept aside for nothing.
    m_myFoodsLeftOut.reset();
    if (!read) {
        m_myFoods.clear();
        // The list is now empty though the file may hold foods, so a save would replace them with
        // nearly nothing. The refusal lasts for the run, as no code clears it.
        m_file.refuseWrites(QStringLiteral("it could not be read at start, so it is not written over"));
        emit message(sentenceOf(read.error()) %
                         QStringLiteral("\nVeltrano starts without your own foods and does not write over the file."),
                     kMyFoodsTitle);
        return;
    }
    m_file.noteOnDisk();
    m_myFoods = std::move(read->foods);
    if (!read->fault) return;
    // The readable foods are in use from here on; this marks that the file holds more than the
    // list does.
    m_myFoodsLeftOut = read->fault;
    const QString leftOut = read->badRecords == 1
                                ? QStringLiteral("1 line could not be read and was left out.")
                                : QStringLiteral("%1 lines could not be read and were left out.").arg(read->badRecords);
    // The fault's text and the count go in through one arg call, so a "%4" inside the text is not
    // taken for the place of the count. With badRecords 3 the count reads "3 lines could not be
    // read and were left out."
    emit message(QStringLiteral("Your foods in %1, line %2: %3. %4\nThe file is kept aside as it is before your "
                                "foods are first saved.")
                     .arg(pathText(file))
                     .arg(read->fault->line)
                     .arg(fromUtf8(read->fault->text), leftOut),
                 kMyFoodsTitle);
}

Expected<void> MyFoodsStore::addMyFood(FoodRecord food)
{
    // Read afresh at each change, so names are checked against the table as it is now. If it
    // cannot be read, the change is refused before anything is edited.
    const Expected<std::string> table = readProteinTable(m_folder, m_shippedTableFolder);
    if (!table) return refuse(fromUtf8(table.error().text) % kNothingChanged, kMyFoodsTitle);
    return saveMyFoods(veltrano::addMyFood(m_myFoods, std::move(food), *table));
}

Expected<void> MyFoodsStore::changeMyFood(const std::string& name, FoodRecord food)
{
    const Expected<std::string> table = readProteinTable(m_folder, m_shippedTableFolder);
    if (!table) return refuse(fromUtf8(table.error().text) % kNothingChanged, kMyFoodsTitle);
    return saveMyFoods(veltrano::changeMyFood(m_myFoods, name, std::move(food), *table), name);
}

Expected<void> MyFoodsStore::deleteMyFood(const std::string& name)
{
    // No table is read here, since deleting brings in no new name.
    return saveMyFoods(veltrano::deleteMyFood(m_myFoods, name));
}

Expected<void> MyFoodsStore::saveMyFoods(Expected<std::vector<FoodRecord>> edited, const std::string& replaced)
{
    if (!edited) return refuse(sentenceOf(edited.error()) % kNothingChanged, kMyFoodsTitle);
    // A hand edit made while Veltrano runs is not written over: it is read
    // and shown, and the change is not made on it unseen.
    if (!m_file.writesRefused() && m_file.changedOnDisk()) {
        // `edited` stems from the list before this reread, so it is dropped.
        readOwnFoods();
        emit myFoodsChanged();
        return refuse(m_file.readAgainText(QStringLiteral("Nothing was changed.")), kMyFoodsTitle);
    }
    QString keptNote;
    // Comes after the disk check, so that the file moved aside is the one whose lines were left
    // out. A file with refused writes must stay in place, so it is passed over.
    if (m_myFoodsLeftOut && !m_file.writesRefused()) {
        // Its unread lines would be lost in the rewrite: the file is kept as it is first.
        Expected<QString> kept = m_file.keepAsideBeforeRewrite(fileStamp(m_now()));
        if (!kept) return refuse(fromUtf8(kept.error().text) % kNothingChanged, kMyFoodsTitle);
        // Cleared once the file is aside, or the next save would move the newly written file away
        // too.
        m_myFoodsLeftOut.reset();
        // Shown if the write then fails, when the user needs to know where the file went.
        keptNote = std::move(*kept);
    }
    std::optional<QString> notSynced;
    const Expected<void> written = m_file.write([&] { return writeMyFoods(m_folder, *edited); }, notSynced);
    if (!written) return refuse(fromUtf8(written.error().text) % u'.' % kNothingChanged % keptNote, kMyFoodsTitle);
    if (notSynced) emit message(*notSynced, kMyFoodsTitle);
    // A change keeps the food in its place in the list.
    std::size_t place = m_myFoods.size();
    // Searched in the old list, before `edited` takes its place, because the change may have given
    // the food another name.
    for (std::size_t i = 0; i < m_myFoods.size() && !replaced.empty(); ++i) {
        if (comparableName(m_myFoods[i].name) == comparableName(replaced)) {
            place = i;
            break;
        }
    }
    m_myFoods = std::move(*edited);
    if (place < m_myFoods.size()) emit myFoodReplaced(replaced, m_myFoods[place]);
    // Emitted after the list is replaced, so a slot that calls myFoods() sees the new foods.
    emit myFoodsChanged();
    return {};
}

}  // namespace veltrano
