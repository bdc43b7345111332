/*
 * Turns one reference food, a chosen measure and a typed amount into whole grams of protein, then
 * either hands them on as a diet entry or stores the food as one of the user's own. The
 * constructor builds the widgets and picks a starting measure. From then on a change of measure,
 * amount kind or amount runs showProtein, which recomputes the figure through proteinGrams and
 * sets which buttons are on. accept computes the figure again from the same widgets, and
 * keepAsMyFood works from one serving, leaving the amount aside. Both rely on chosenMeasure, which
 * ties the list's current row to m_measures.
 */
#include "mainwin/reference_food_dialog.h"

#include <cmath>
#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/field_writer.h"
#include "ledger/numbers.h"
#include "mainwin/addition_window.h"
#include "table/protein_table.h"
#include "text/text.h"

namespace veltrano {

// The amount and the description are joined by one space: 0.5 and "cup" give "0.5 cup".
QString measureText(const ReferenceMeasure& measure)
{
    return fromUtf8(NumberText(measure.amount)) % QLatin1Char(' ') % fromUtf8(measure.description);
}

// `reference` is read only here, while `myFoods` is held by reference and must outlive the dialog.
// An empty `bound` means no limit, so no measure is greyed and no amount is over.
ReferenceFoodDialog::ReferenceFoodDialog(const ReferenceFoods& reference, std::size_t food,
                                         std::optional<std::int16_t> bound, MyFoodsStore& myFoods, AddEntry add,
                                         QWidget* parent)
    : QDialog(parent),
      m_food(reference.food(food)),
      m_measures(reference.measures(food)),
      m_bound(bound),
      m_myFoods(myFoods),
      m_add(std::move(add))
{
    setObjectName(QStringLiteral("referenceFoodDialog"));
    setWindowTitle(kReferenceFoodTitle);
    const QString name = fromUtf8(m_food.name);
    const QString ndb = fromUtf8(ndbText(m_food.ndb));

    // The name whole, wrapped: nothing of it is cut.
    auto* nameLabel = new QLabel(name, this);
    nameLabel->setObjectName(QStringLiteral("referenceName"));
    nameLabel->setWordWrap(true);
    nameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One arg call fills the three places together, so a "%1" inside the group's name would be
    // shown as it is and not replaced.
    auto* source = new QLabel(QStringLiteral("USDA NDB %1, %2; %3 g of protein in 100 g")
                                  .arg(ndb, fromUtf8(m_food.groupName), fromUtf8(NumberText(m_food.proteinPer100g))),
                              this);
    source->setObjectName(QStringLiteral("referenceSource"));
    source->setWordWrap(true);

    m_measureList = new QListWidget(this);
    m_measureList->setObjectName(QStringLiteral("measureList"));
    m_measureList->setAccessibleName(QStringLiteral("Measures"));
    // Row n of the list is m_measures[n], and chosenMeasure indexes by it; sorting the list or
    // adding a row of another kind would pick the wrong measure.
    for (const ReferenceMeasure& measure : m_measures) {
        auto* item = new QListWidgetItem(measureText(measure), m_measureList);
        const auto one = referenceProteinGrams(m_food.proteinPer100g, measure, ReferenceAmount::Servings, 1);
        QString note = QStringLiteral("%1 g, %2 g of protein")
                           .arg(fromUtf8(NumberText(measure.grams)), one ? QString::number(*one) : QStringLiteral("?"));
        // Only more than the balance greys a row: with 12 g left, a serving of 12 g stays open and
        // one of 13 g does not. Under a limit, a measure whose serving gives no figure is greyed
        // too; without one it can still be chosen.
        if (m_bound && (!one || *one > *m_bound)) {
            // Greyed as a food of the table above the balance is.
            item->setFlags(Qt::NoItemFlags);
            note += QStringLiteral(". Unavailable: more than the remaining balance of %1 grams").arg(*m_bound);
        }
        item->setToolTip(note);
        item->setData(Qt::AccessibleDescriptionRole, note);
    }

    m_amountKind = new QComboBox(this);
    m_amountKind->setObjectName(QStringLiteral("amountKind"));
    m_amountKind->setAccessibleName(QStringLiteral("Amount as"));
    m_amountKind->addItem(QStringLiteral("Servings of the measure"));
    m_amountKind->addItem(QStringLiteral("Portion in the measure's unit"));
    m_amount = new QDoubleSpinBox(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setAccessibleName(QStringLiteral("Amount"));
    m_amount->setDecimals(2);
    // The least amount equals the smallest step of two decimals, so zero and negative amounts
    // cannot be entered.
    m_amount->setRange(0.01, 10000);
    m_amount->setValue(1);
    m_amountUnit = new QLabel(this);
    m_amountUnit->setObjectName(QStringLiteral("amountUnit"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount);
    amountRow->addWidget(m_amountUnit, 1);

    m_protein = new QLabel(this);
    m_protein->setObjectName(QStringLiteral("proteinGrams"));

    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("keepGroup"));
    m_group->setAccessibleName(QStringLiteral("Group of My Food"));
    for (const std::string_view group : kFoodGroups) m_group->addItem(fromUtf8(group));
    // Without a mapped group the box stays on its first entry, and the user can choose another.
    if (const auto mapped = veltranoGroupOf(m_food.groupCode)) m_group->setCurrentText(fromUtf8(*mapped));
    m_keepButton = new QPushButton(QStringLiteral("&Keep as My Food"), this);
    m_keepButton->setObjectName(QStringLiteral("keepButton"));
    m_keepButton->setAccessibleDescription(
        QStringLiteral("Keeps this food with one serving of the chosen measure as one of your own foods"));
    // In a dialog an auto-default button becomes the default while it has the focus; turning that
    // off leaves Enter with Add.
    m_keepButton->setAutoDefault(false);
    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(m_group, 1);
    keepRow->addWidget(m_keepButton);
    m_kept = new QLabel(this);
    m_kept->setObjectName(QStringLiteral("keptNote"));
    m_kept->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Measure:"), m_measureList);
    form->addRow(QStringLiteral("Amount &as:"), m_amountKind);
    // A row of a layout takes its label's access key to the field of its own.
    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(caption(QStringLiteral("Amou&nt:"), m_amount), amountRow);
    form->addRow(QStringLiteral("Protein:"), m_protein);
    form->addRow(caption(QStringLiteral("&Group:"), m_group), keepRow);
    form->addRow(m_kept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_addButton = buttons->addButton(QStringLiteral("A&dd"), QDialogButtonBox::AcceptRole);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setDefault(true);
    // QDialog::accept is virtual, so this connection runs the override below, which can refuse to
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(source);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setAccessibleDescription(name % QStringLiteral(", USDA NDB ") % ndb);
    resize(480, sizeHint().height());

    // The first measure that can be chosen; 100 g ends the list.
    for (int row = 0; row < m_measureList->count(); ++row) {
        // If every row is greyed, none is made current: chosenMeasure then gives null, and Add and
        // Keep both start off.
        if (m_measureList->item(row)->flags() & Qt::ItemIsEnabled) {
            m_measureList->setCurrentRow(row);
            break;
        }
    }
    // Connected only now, so that filling the boxes and choosing the first row do not run
    // showProtein early; the direct call below fills the labels once.
    connect(m_measureList, &QListWidget::currentRowChanged, this, &ReferenceFoodDialog::showProtein);
    connect(m_amountKind, &QComboBox::currentIndexChanged, this, &ReferenceFoodDialog::showProtein);
    connect(m_amount, &QDoubleSpinBox::valueChanged, this, &ReferenceFoodDialog::showProtein);
    connect(m_keepButton, &QPushButton::clicked, this, &ReferenceFoodDialog::keepAsMyFood);
    showProtein();
    m_measureList->setFocus();
}

// Null when no row is current or the current one is greyed. The pointer leads into m_measures,
// which is not changed after construction, so it holds as long as the dialog does.
const ReferenceMeasure* ReferenceFoodDialog::chosenMeasure() const
{
    const int row = m_measureList->currentRow();
    if (row < 0 || !(m_measureList->item(row)->flags() & Qt::ItemIsEnabled)) return nullptr;
    return &m_measures[static_cast<std::size_t>(row)];
}

Expected<std::int16_t> ReferenceFoodDialog::proteinGrams() const
{
    const ReferenceMeasure* measure = chosenMeasure();
    if (!measure) return faultOf("choose a measure");
    // Index 0 is the first item added to the box in the constructor; reordering those items would
    // swap the two meanings here and in showProtein.
    const ReferenceAmount kind =
        m_amountKind->currentIndex() == 0 ? ReferenceAmount::Servings : ReferenceAmount::Portion;
    return referenceProteinGrams(m_food.proteinPer100g, *measure, kind, m_amount->value());
}

void ReferenceFoodDialog::showProtein()
{
    const ReferenceMeasure* measure = chosenMeasure();
    const bool servings = m_amountKind->currentIndex() == 0;
    // For the measure "0.5 cup", servings read "of 0.5 cup", while a portion reads just "cup", the
    // unit the amount is then counted in.
    m_amountUnit->setText(!measure   ? QString()
                          : servings ? QStringLiteral("of %1").arg(measureText(*measure))
                                     : fromUtf8(measure->description));
    m_amount->setAccessibleDescription(m_amountUnit->text());
    const Expected<std::int16_t> grams = proteinGrams();
    // False on a fault or without a limit. With 30 g left, 30 passes and 31 is over.
    const bool over = grams && m_bound && *grams > *m_bound;
    QString text = grams ? QStringLiteral("%1 g").arg(*grams) : sentenceOf(grams.error());
    if (over) text += QStringLiteral(", more than the remaining balance of %1 grams").arg(*m_bound);
    m_protein->setText(text);
    m_protein->setAccessibleName(QStringLiteral("Protein: ") % text);
    m_addButton->setEnabled(grams && !over);
    // Keep needs a measure only: it stores one serving, so an amount over the balance does not
    // turn it off.
    m_keepButton->setEnabled(measure != nullptr);
}

void ReferenceFoodDialog::accept()
{
    const Expected<std::int16_t> grams = proteinGrams();
    // proteinGrams does not look at the balance; the button's state, set by showProtein, carries
    // that check. A refusal here leaves the dialog open.
    if (!grams || !m_addButton->isEnabled()) return;
    const DietEntry entry{encodableText(m_food.name), *grams};
    // The entry's group is the one the USDA group maps to; the box beside
    // "Keep as My Food" chooses the group of a food kept.
    const std::string group(veltranoGroupOf(m_food.groupCode).value_or(std::string_view()));
    QDialog::accept();
    // The dialog has closed: a refused entry was told of by the document.
    static_cast<void>(m_add(entry, group));
}

// Leaves the dialog open whatever happens, with the result in m_kept, so the user can keep another
// measure or still add the entry.
void ReferenceFoodDialog::keepAsMyFood()
{
    const ReferenceMeasure* measure = chosenMeasure();
    if (!measure) return;
    // Worked out for exactly one serving, to match the serving size of 1 stored below, whatever
    // the amount box says.
    const auto grams = referenceProteinGrams(m_food.proteinPer100g, *measure, ReferenceAmount::Servings, 1);
    if (!grams) {
        m_kept->setText(sentenceOf(grams.error()) % QStringLiteral(" Nothing was kept."));
        return;
    }
    // One serving of the measure: its whole text is the unit ("0.5 cup"), as
    // a food's serving size is a whole number.
    FoodRecord food;
    food.group = toUtf8(m_group->currentText());
    food.name = encodableText(m_food.name);
    food.servingSize = 1;
    food.unit = encodableText(toUtf8(measureText(*measure)));
    food.grams = *grams;
    food.own = true;
    if (!m_myFoods.addMyFood(food)) {
        // The store has told why.
        m_kept->setText(QStringLiteral("Not kept in My Foods."));
        return;
    }
    // Shows the unit as it was stored, after encodableText, and not the text of the list.
    m_kept->setText(QStringLiteral("Kept in My Foods under %1: 1 %2, %3 g.")
                        .arg(m_group->currentText(), fromUtf8(food.unit))
                        .arg(food.grams));
}

}  // namespace veltrano
