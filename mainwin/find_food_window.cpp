#include "mainwin/find_food_window.h"

#include <algorithm>
#include <utility>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwin/addition_window.h"
#include "mainwin/reference_food_dialog.h"
#include "table/protein_table.h"
#include "text/display_text.h"
#include "text/text.h"

namespace veltrano {

QString tableFaultMessage(const Fault& fault, int badRecords)
{
    const QString leftOut =
        badRecords == 1
            ? QStringLiteral("1 record of the table could not be read and was left out.")
            : QStringLiteral("%1 records of the table could not be read and were left out.").arg(badRecords);
    return QStringLiteral("%1, line %2: %3. %4")
        .arg(QString::fromLatin1(kProteinTableFileName))
        .arg(fault.line)
        .arg(fromUtf8(fault.text), leftOut);
}

// The found foods, a row each, best first: the table's and the user's own,
// then the reference's. Rows are made as the view asks for them, so a refresh
// costs the same for ten foods as for a whole table.
class FoodResultModel final : public QAbstractTableModel {
public:
    // The order here is the order on screen, and the header set-up in the window's constructor
    // addresses columns by these values. ColumnCount is the number of columns, so it has to stay
    // last.
    enum Column { Name, Serving, Grams, Group, ColumnCount };

    FoodResultModel(const FoodIndex& index, const ReferenceFoods* reference, std::optional<std::int16_t> bound)
        : m_index(index), m_reference(reference), m_bound(bound)
    {
    }

    void setRows(std::vector<std::size_t> positions, std::vector<std::size_t> referencePositions)
    {
        beginResetModel();
        m_positions = std::move(positions);
        m_referencePositions = std::move(referencePositions);
        endResetModel();
    }

    bool isReference(int row) const { return static_cast<std::size_t>(row) >= m_positions.size(); }
    // The position in the reference of a row that isReference.
    std::size_t referencePosition(int row) const
    {
        return m_referencePositions[static_cast<std::size_t>(row) - m_positions.size()];
    }

    // No range check: the row has to lie between 0 and rowCount() - 1, and the positions have to
    // come from the same index.
    const FoodRecord& food(int row) const { return m_index.records()[m_positions[static_cast<std::size_t>(row)]]; }

    // A reference food is chosen by its measure, which its own step greys.
    bool canChoose(int row) const { return isReference(row) || !m_bound || food(row).grams <= *m_bound; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_positions.size() + m_referencePositions.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        if (isReference(index.row())) return referenceData(index, role);
        const FoodRecord& record = food(index.row());
        switch (role) {
            case Qt::DisplayRole:
                switch (index.column()) {
                    case Name:
                        return displayText(record.name);
                    case Serving:
                        return QString(QString::number(record.servingSize) + QLatin1Char(' ') +
                                       displayText(record.unit));
                    case Grams:
                        return QString::number(record.grams);
                    case Group:
                        return displayText(record.group);
                }
                return {};
            case Qt::TextAlignmentRole:
                if (index.column() == Grams) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            case Qt::ToolTipRole:
                return notes(index.row(), false);
            case Qt::AccessibleDescriptionRole:
                // Greyed for the eye; a screen reader hears why it cannot be chosen.
                return notes(index.row(), true);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Having no flags greys the row and keeps the view from selecting it by mouse or keyboard;
        // moveSelection and choose test canChoose themselves.
        if (!index.isValid() || !canChoose(index.row())) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
            case Name:
                return QStringLiteral("Food");
            case Serving:
                return QStringLiteral("Serving");
            case Grams:
                return QStringLiteral("Grams");
            case Group:
                return QStringLiteral("Group");
        }
        return {};
    }

private:
    // A food of the reference: its whole name, its protein in 100 g, and
    // "USDA" for its group, as its measures come after it is chosen.
    QVariant referenceData(const QModelIndex& index, int role) const
    {
        const ReferenceFood food = m_reference->food(referencePosition(index.row()));
        switch (role) {
            case Qt::DisplayRole:
                switch (index.column()) {
                    case Name:
                        return fromUtf8(food.name);
                    case Serving:
                        return measureText(kHundredGrams);
                    case Grams:
                        if (const auto grams = referenceProteinGrams(food.proteinPer100g, kHundredGrams,
                                                                     ReferenceAmount::Servings, 1)) {
                            return QString::number(*grams);
                        }
                        return {};
                    case Group:
                        return QStringLiteral("USDA");
                }
                return {};
            case Qt::TextAlignmentRole:
                if (index.column() == Grams) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            case Qt::ToolTipRole:
            case Qt::AccessibleDescriptionRole:
                return QStringLiteral("%1. USDA reference food, NDB %2, %3; choose it for its measures")
                    .arg(fromUtf8(food.name), fromUtf8(ndbText(food.ndb)), fromUtf8(food.groupName));
        }
        return {};
    }

    // What a row tells beyond its columns: that the food is the user's own,
    // and why it cannot be chosen, as a screen reader says it (`spoken`).
    QVariant notes(int row, bool spoken) const
    {
        QStringList notes;
        if (food(row).own) notes << QStringLiteral("Your own food");
        if (!canChoose(row)) {
            notes << (spoken ? QString(QStringLiteral("Unavailable: ") % overBalance().toLower()) : overBalance());
        }
        if (notes.isEmpty()) return {};
        // An own food above a bound of 12 reads "Your own food. More than the remaining balance of
        // 12 grams"; the spoken form puts "Unavailable: " before the second part and lowers its
        // case.
        return notes.join(QStringLiteral(". "));
    }

    // Reads m_bound unchecked, so call it only where canChoose is false, which implies that a
    // bound is set.
    QString overBalance() const { return QStringLiteral("More than the remaining balance of %1 grams").arg(*m_bound); }

    const FoodIndex& m_index;
    const ReferenceFoods* m_reference;
    std::optional<std::int16_t> m_bound;
    std::vector<std::size_t> m_positions;
    std::vector<std::size_t> m_referencePositions;
};

// The found foods' view, whose name column wraps each name whole, each row
// as tall as its name needs. Measuring every row at every keystroke would
// cost thousands of text layouts, so only the rows on show, and those a
// page's move away, are measured, as they come into view (after a search,
// a scroll, a move of the current row or a change of width); the others keep
// one line's height until then.
class FoodResultView final : public QTableView {
public:
    explicit FoodResultView(QWidget* parent) : QTableView(parent)
    {
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { sizeShownRows(); });
        // Once the header has laid out all its sections at the new width.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
            if (column != FoodResultModel::Name || m_resetQueued) return;
            m_resetQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_resetQueued = false;
                    rowsReset();
                },
                Qt::QueuedConnection);
        });
    }

    void setLineHeight(int height)
    {
        m_lineHeight = height;
        verticalHeader()->setDefaultSectionSize(height);
    }

    // The rows were listed anew, or the names' column changed its width:
    // each row is measured again when it comes near the view.
    void rowsReset()
    {
        m_sized.assign(model() ? static_cast<std::size_t>(model()->rowCount()) : 0, false);
        sizeShownRows();
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        // The rows between the current one and the edge it is brought to are
        // measured first, so that it ends wholly on show.
        // The scroll range follows the new heights before the scroll.
        if (index.isValid() && sizeRows(index.row() - rowsOnShow(), index.row() + rowsOnShow())) updateGeometries();
        QTableView::scrollTo(index, hint);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        sizeShownRows();
    }

private:
    // At most as many rows as the view shows, each at least a line tall.
    int rowsOnShow() const { return viewport()->height() / std::max(1, m_lineHeight) + 1; }

    // The rows on show, and a page above and below them for the Page keys.
    void sizeShownRows()
    {
        const int top = std::max(0, rowAt(0));
        sizeRows(top - rowsOnShow(), top + 2 * rowsOnShow());
    }

    // Whether a row's height changed.
    bool sizeRows(int first, int last)
    {
        if (!model()) return false;
        first = std::max(0, first);
        last = std::min({last, model()->rowCount() - 1, static_cast<int>(m_sized.size()) - 1});
        if (first > last) return false;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, columnWidth(FoodResultModel::Name), m_lineHeight);
        // Measured first and set after, as each height set moves the rows under it.
        std::vector<std::pair<int, int>> heights;
        for (int row = first; row <= last; ++row) {
            if (m_sized[static_cast<std::size_t>(row)]) continue;
            m_sized[static_cast<std::size_t>(row)] = true;
            const QModelIndex name = model()->index(row, FoodResultModel::Name);
            const int height = std::max(m_lineHeight, itemDelegateForIndex(name)->sizeHint(option, name).height());
            if (height != rowHeight(row)) heights.emplace_back(row, height);
        }
        for (const auto& [row, height] : heights) setRowHeight(row, height);
        // The view scrolls by rows: the row at the top stays there, however
        // the rows above it have grown.
        if (!heights.empty()) verticalHeader()->setOffsetToSectionPosition(verticalScrollBar()->value());
        return !heights.empty();
    }

    int m_lineHeight = 1;
    bool m_resetQueued = false;
    // The rows measured at the names' column's present width.
    std::vector<bool> m_sized;
};

FindFoodWindow::FindFoodWindow(std::vector<FoodRecord> foods, std::optional<std::int16_t> bound,
                               std::optional<QString> tableNote, ShowMessage showMessage,
                               const ReferenceFoods* reference, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_index(std::move(foods)),
      m_tableNote(std::move(tableNote)),
      m_showMessage(std::move(showMessage)),
      m_reference(reference),
      m_model(std::make_unique<FoodResultModel>(m_index, reference, bound))
{
    setObjectName(QStringLiteral("findFoodWindow"));
    setWindowTitle(kFindFoodTitle);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setAccessibleName(QStringLiteral("Search foods"));
    m_searchField->setPlaceholderText(QStringLiteral("Type words of a food's name"));
    m_searchField->setClearButtonEnabled(true);
    for (QToolButton* clear : m_searchField->findChildren<QToolButton*>()) {
        clear->setAccessibleName(QStringLiteral("Clear search"));
    }

    m_resultList = new FoodResultView(this);
    m_resultList->setObjectName(QStringLiteral("resultList"));
    m_resultList->setAccessibleName(QStringLiteral("Matching foods"));
    m_resultList->setModel(m_model.get());
    // A table view lays out only the rows on show, whatever the number found.
    m_resultList->setShowGrid(false);
    m_resultList->setTabKeyNavigation(false);
    // Names wrap whole within the column, however narrow the window.
    m_resultList->setWordWrap(true);
    // Scrolled by rows, so that a row's height measured late moves no row on show.
    m_resultList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_resultList->setCornerButtonEnabled(false);
    m_resultList->verticalHeader()->hide();
    m_resultList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_resultList->setLineHeight(m_resultList->fontMetrics().height() + 4);
    m_resultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = m_resultList->horizontalHeader();
    // Widths fitted to the contents would measure rows on every refresh, which
    // a table of 100,000 foods cannot afford within a keystroke: the columns
    // take the width of typical texts, and the user may drag them.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(FoodResultModel::Name, QHeaderView::Stretch);
    const QFontMetrics metrics = m_resultList->fontMetrics();
    const int margin = 4 * m_resultList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_resultList) +
                       metrics.averageCharWidth();
    header->resizeSection(FoodResultModel::Serving, metrics.horizontalAdvance(QStringLiteral("16 half cup")) + margin);
    header->resizeSection(FoodResultModel::Grams, metrics.horizontalAdvance(QStringLiteral("Grams")) + margin);
    header->resizeSection(FoodResultModel::Group, metrics.horizontalAdvance(QStringLiteral("Vegetables")) + margin);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_searchField);
    layout->addWidget(m_resultList);
    setTabOrder(m_searchField, m_resultList);
    // Wide enough for most of the reference's long names on one line; the others wrap.
    resize(720, 400);

    connect(m_searchField, &QLineEdit::textChanged, this, &FindFoodWindow::searchChanged);
    connect(m_searchField, &QLineEdit::returnPressed, this, &FindFoodWindow::chooseCurrent);
    connect(m_resultList, &QAbstractItemView::doubleClicked, this, &FindFoodWindow::choose);
    const auto onKey = [this](QKeySequence key, QWidget* widget, Qt::ShortcutContext context, auto handler) {
        auto* shortcut = new QShortcut(key, widget);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onKey(QKeySequence(Qt::Key_Down), m_searchField, Qt::WidgetShortcut, [this] { moveSelection(1); });
    onKey(QKeySequence(Qt::Key_Up), m_searchField, Qt::WidgetShortcut, [this] { moveSelection(-1); });
    onKey(QKeySequence(Qt::Key_Return), m_resultList, Qt::WidgetShortcut, [this] { chooseCurrent(); });
    onKey(QKeySequence(Qt::Key_Enter), m_resultList, Qt::WidgetShortcut, [this] { chooseCurrent(); });
    closeOnEscape(*this);

    m_searchField->setFocus();
}

// Members are destroyed before the QWidget base deletes its children, so the view would still be
// there, holding the model, when m_model goes.
FindFoodWindow::~FindFoodWindow()
{
    // The view lets go of the model before the model goes.
    m_resultList->setModel(nullptr);
}

void FindFoodWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_tableNote) {
        // Shown after the window, once: the note is a modal message.
        const QString note = *std::exchange(m_tableNote, std::nullopt);
        // Queued, so that the message opens from the event loop after this handler has returned.
        // The note was taken out of m_tableNote first, so showing the window again does not repeat
        // it.
        QMetaObject::invokeMethod(
            this, [this, note] { m_showMessage(note, kDataFileErrorTitle); }, Qt::QueuedConnection);
    }
}

void FindFoodWindow::searchChanged(const QString& text)
{
    const QByteArray query = text.toUtf8();
    const std::string_view words(query.constData(), static_cast<std::size_t>(query.size()));
    m_model->setRows(m_index.search(words), m_reference ? m_reference->search(words) : std::vector<std::size_t>{});
    m_resultList->rowsReset();
    // The first food that can be chosen is highlighted as the user types,
    // so that Enter chooses it.
    moveSelection(1);
}

void FindFoodWindow::setFoods(std::vector<FoodRecord> foods)
{
    // The highlighted food, known by its name and whose it is, or for the
    // reference's by its position there.
    std::optional<std::pair<std::string, bool>> highlighted;
    std::optional<std::size_t> highlightedReference;
    if (const QModelIndex current = m_resultList->currentIndex(); current.isValid()) {
        if (m_model->isReference(current.row())) {
            highlightedReference = m_model->referencePosition(current.row());
        } else {
            highlighted.emplace(m_model->food(current.row()).name, m_model->food(current.row()).own);
        }
    }
    // The rows point into the foods replaced: they go first.
    m_model->setRows({}, {});
    m_index = FoodIndex(std::move(foods));
    searchChanged(m_searchField->text());
    if (!highlighted && !highlightedReference) return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool same = m_model->isReference(row) ? highlightedReference == m_model->referencePosition(row)
                                                    : highlighted && highlighted->first == m_model->food(row).name &&
                                                          highlighted->second == m_model->food(row).own;
        if (same) {
            if (m_model->canChoose(row)) select(row);
            return;
        }
    }
}

void FindFoodWindow::moveSelection(int step)
{
    const int rows = m_model->rowCount();
    const QModelIndex current = m_resultList->currentIndex();
    int row = current.isValid() ? current.row() : (step > 0 ? -1 : rows);
    do {
        row += step;
    } while (row >= 0 && row < rows && !m_model->canChoose(row));
    if (row < 0 || row >= rows) return;
    select(row);
}

void FindFoodWindow::select(int row)
{
    const QModelIndex next = m_model->index(row, FoodResultModel::Name);
    m_resultList->selectionModel()->setCurrentIndex(next,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_resultList->scrollTo(next);
}

void FindFoodWindow::chooseCurrent() { choose(m_resultList->currentIndex()); }

void FindFoodWindow::choose(const QModelIndex& index)
{
    if (!index.isValid() || !m_model->canChoose(index.row())) return;
    if (m_model->isReference(index.row())) {
        emit referenceFoodChosen(m_model->referencePosition(index.row()));
    } else {
        emit foodChosen(m_model->food(index.row()));
    }
    close();
}

}  // namespace veltrano
