#include "mainwin/quick_add_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "mainwin/addition_window.h"
#include "ledger/field_writer.h"
#include "mainwin/typed_grams.h"
#include "ui/text.h"

namespace veltrano {

QuickAddDialog::QuickAddDialog(ShowMessage showMessage, QWidget* parent)
    : QDialog(parent), m_showMessage(std::move(showMessage))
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
    m_grams->setAccessibleDescription(QStringLiteral("A whole number from -32768 to 32767"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name:"), m_name);
    fields->addRow(QStringLiteral("&Grams:"), m_grams);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QuickAddDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QuickAddDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void QuickAddDialog::accept()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_showMessage(QStringLiteral("Type the name of the food to add. Nothing was added."), kQuickAddTitle);
        m_name->setFocus();
        return;
    }
    const Expected<std::int16_t> grams = typedGrams(m_grams->text());
    if (!grams) {
        m_showMessage(fromUtf8(grams.error().text) + QStringLiteral(". Nothing was added."), kQuickAddTitle);
        m_grams->setFocus();
        m_grams->selectAll();
        return;
    }
    const DietEntry entry{encodableText(toUtf8(name)), *grams};
    QDialog::accept();
    emit entryChosen(entry);
}

}  // namespace veltrano
