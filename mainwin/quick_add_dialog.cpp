#include "mainwin/quick_add_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <initializer_list>
#include <limits>
#include <utility>

#include "mainwin/addition_window.h"
#include "ledger/field_writer.h"
#include "mainwin/typed_grams.h"
#include "table/my_foods.h"
#include "text/text.h"

namespace veltrano {

QuickAddDialog::QuickAddDialog(MyFoodsStore& myFoods, AddEntry add, ShowMessage showMessage, QWidget* parent)
    : QDialog(parent), m_myFoods(myFoods), m_add(std::move(add)), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("quickAddDialog"));
    setWindowTitle(kQuickAddTitle);
    closeOnEscape(*this);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("quickAddName"));
    m_name->setAccessibleName(QStringLiteral("Food name"));
    // A text field, read when OK is pressed: a spin box would drop what it
    // cannot hold without a word ("2.5" became 25, "99999" 9999).
    m_grams = new QLineEdit(QStringLiteral("0"), this);
    m_grams->setObjectName(QStringLiteral("quickAddGrams"));
    m_grams->setAccessibleName(QStringLiteral("Protein grams"));

    m_keep = new QCheckBox(QStringLiteral("&Keep in My Foods"), this);
    m_keep->setObjectName(QStringLiteral("quickAddKeep"));
    m_keep->setAccessibleDescription(
        QStringLiteral("Also keeps the food as one of your own, with its group, serving size and unit"));

    m_form = new QFormLayout;
    m_form->addRow(QStringLiteral("&Name:"), m_name);
    m_form->addRow(QStringLiteral("&Grams:"), m_grams);
    m_form->addRow(m_keep);
    m_fields = addFoodFields(*m_form, *this);
    connect(m_keep, &QCheckBox::toggled, this, &QuickAddDialog::showKeptFields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QuickAddDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuickAddDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
    showKeptFields();
    keepAccessKeysFromTyping(*this);
}

void QuickAddDialog::accept()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_showMessage(QStringLiteral("Type the name of the food to add. Nothing was added."), kQuickAddTitle);
        m_name->setFocus();
        return;
    }
    // A food kept takes the grams a food of the user's own holds; an entry alone, what an entry holds.
    const Expected<std::int16_t> grams =
        m_keep->isChecked() ? typedNumber(m_grams->text(), QStringLiteral("of grams"), kLeastFoodGrams, kMostFoodGrams)
                            : typedGrams(m_grams->text());
    if (!grams) {
        m_showMessage(fromUtf8(grams.error().text) + QStringLiteral(". Nothing was added."), kQuickAddTitle);
        m_grams->setFocus();
        m_grams->selectAll();
        return;
    }
    std::string group;
    if (m_keep->isChecked()) {
        const Expected<FoodRecord> food = typedFood(m_fields, name, *grams);
        if (!food) {
            m_showMessage(fromUtf8(food.error().text) + QStringLiteral(". Nothing was added."), kQuickAddTitle);
            m_fields.servingSize->setFocus();
            m_fields.servingSize->selectAll();
            return;
        }
        if (!m_myFoods.addMyFood(*food)) {
            // The store has told why; the numbers were read above, so the name or the unit is to put right.
            const QString unit = m_fields.unit->text();
            QLineEdit* refused =
                unit.contains(QLatin1Char('"')) || unit.contains(QLatin1Char('\n')) ? m_fields.unit : m_name;
            refused->setFocus();
            refused->selectAll();
            return;
        }
        group = food->group;
    }
    const DietEntry entry{encodableText(toUtf8(name)), *grams};
    QDialog::accept();
    // The dialog has closed: a refused entry was told of by the document,
    // and the main window and the entries show what it holds.
    static_cast<void>(m_add(entry, group));
}

void QuickAddDialog::showKeptFields()
{
    for (QWidget* field : std::initializer_list<QWidget*>{m_fields.group, m_fields.servingSize, m_fields.unit}) {
        m_form->setRowVisible(field, m_keep->isChecked());
    }
    m_grams->setAccessibleDescription(m_keep->isChecked() ? rangeText(kLeastFoodGrams, kMostFoodGrams)
                                                          : rangeText(std::numeric_limits<std::int16_t>::min(),
                                                                      std::numeric_limits<std::int16_t>::max()));
    // Room for the fields while they show, and none left empty once they hide.
    adjustSize();
}

}  // namespace veltrano
