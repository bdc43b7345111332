#include "mainwin/quick_add_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "mainwin/addition_window.h"
#include "ledger/field_writer.h"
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
    m_grams = new QSpinBox(this);
    m_grams->setObjectName(QStringLiteral("quickAddGrams"));
    m_grams->setAccessibleName(QStringLiteral("Protein grams"));
    m_grams->setRange(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());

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
    // A spin box still being typed in holds its value only once it is read.
    m_grams->interpretText();
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_showMessage(QStringLiteral("Type the name of the food to add. Nothing was added."), kQuickAddTitle);
        m_name->setFocus();
        return;
    }
    const DietEntry entry{encodableText(toUtf8(name)), static_cast<std::int16_t>(m_grams->value())};
    QDialog::accept();
    emit entryChosen(entry);
}

}  // namespace veltrano
