/*
 * Shows the user's own foods as rows over a form, and turns the form's contents into add, change
 * and delete requests to the store. A chosen row fills the form and makes Change the default
 * button; with no row chosen, Add is the default. The add, change and delete handlers never touch
 * the rows themselves: the list is rebuilt when the store emits myFoodsChanged, and the form is
 * left as it was. Rows carry the stored bytes of the name beside the text shown, and those bytes
 * are the key for every request.
 */
#include "mainwin/my_foods_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "mainwin/addition_window.h"
#include "mainwin/typed_grams.h"
#include "table/my_foods.h"
#include "text/display_text.h"
#include "text/text.h"

namespace veltrano {

namespace {

// The order must match the header labels and the texts given to each row in showFoods. ColumnCount
// stays last, so that it equals the number of columns.
enum Column { Group, Name, Serving, Unit, Grams, ColumnCount };

}  // namespace

MyFoodsWindow::MyFoodsWindow(MyFoodsStore& myFoods, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent, Qt::Window), m_myFoods(myFoods), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("myFoodsWindow"));
    setWindowTitle(kMyFoodsTitle);
    closeOnEscape(*this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("myFoodsList"));
    m_list->setAccessibleName(QStringLiteral("Your own foods"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels({QStringLiteral("Group"), QStringLiteral("Food"), QStringLiteral("Serving"),
                             QStringLiteral("Unit"), QStringLiteral("Grams")});
    // The name takes the room the other columns leave; a user's own foods
    // are few enough for each column to be fitted to its texts.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(Name, QHeaderView::Stretch);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("foodName"));
    m_name->setAccessibleName(QStringLiteral("Food name"));
    m_grams = new QLineEdit(QStringLiteral("0"), this);
    m_grams->setObjectName(QStringLiteral("foodGrams"));
    m_grams->setAccessibleName(QStringLiteral("Protein grams per serving"));
    // These are the same limits formFood passes to typedNumber, so the range read out is the one
    // enforced.
    m_grams->setAccessibleDescription(rangeText(kLeastFoodGrams, kMostFoodGrams));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("&Grams:"), m_grams);
    m_fields = addFoodFields(*form, *this);

    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("addFood"));
    m_add->setAccessibleDescription(QStringLiteral("Keeps the food of the form as a new one of your own"));
    m_change = new QPushButton(QStringLiteral("&Change"), this);
    m_change->setObjectName(QStringLiteral("changeFood"));
    m_change->setAccessibleDescription(QStringLiteral("Puts the food of the form in place of the chosen one"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteFood"));
    m_delete->setAccessibleDescription(QStringLiteral("Deletes the chosen food from your own foods"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_change, m_delete}) {
        // With auto-default off, focus does not move the default frame from button to button;
        // updateButtons alone decides which one has it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 420);

    // Enter in the form presses the button drawn as the default: Change while a food is chosen, else Add.
    for (QLineEdit* field : {m_name, m_grams, m_fields.servingSize, m_fields.unit}) {
        connect(field, &QLineEdit::returnPressed, this, &MyFoodsWindow::pressDefault);
    }
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // The group field is not among the line edits above, so its Enter comes through shortcuts:
        // Key_Return is the main key, Key_Enter the keypad's. WidgetShortcut limits them to when
        // that field has the focus.
        connect(new QShortcut(key, m_fields.group, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated, this,
                &MyFoodsWindow::pressDefault);
    }
    connect(m_list, &QTreeWidget::currentItemChanged, this, &MyFoodsWindow::showChosen);
    connect(m_add, &QPushButton::clicked, this, &MyFoodsWindow::addTyped);
    connect(m_change, &QPushButton::clicked, this, &MyFoodsWindow::changeChosen);
    connect(m_delete, &QPushButton::clicked, this, &MyFoodsWindow::deleteChosen);
    // The row chosen after a change is the one named as the form now reads, not the one chosen
    // before. After "Tofu" is added its row is chosen and Change becomes the default; after it is
    // deleted no row matches and Add does.
    connect(&m_myFoods, &MyFoodsStore::myFoodsChanged, this, [this] { showFoods(toUtf8(m_name->text().trimmed())); });
    // Needs the list and all the buttons to exist, as it ends in updateButtons.
    showFoods({});
    m_name->setFocus();
}

void MyFoodsWindow::showFoods(const std::string& chosen)
{
    // The form keeps what it holds: the rows change without choosing one by the way.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    QTreeWidgetItem* chosenRow = nullptr;
    for (const FoodRecord& food : m_myFoods.myFoods()) {
        auto* row = new QTreeWidgetItem(
            m_list, {displayText(food.group), displayText(food.name), QString::number(food.servingSize),
                     displayText(food.unit), QString::number(food.grams)});
        row->setTextAlignment(Serving, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(Grams, Qt::AlignRight | Qt::AlignVCenter);
        // The text shown may differ from the stored name, so the exact bytes are kept here for
        // chosenName to return.
        row->setData(Name, Qt::UserRole, QByteArray::fromStdString(food.name));
        // The row is read from its first cell: the food first, not only its group.
        row->setData(Group, Qt::AccessibleTextRole,
                     QStringLiteral("%1, %2 grams per %3 %4, %5")
                         .arg(displayText(food.name), QString::number(food.grams), QString::number(food.servingSize),
                              displayText(food.unit), displayText(food.group)));
        if (!chosen.empty() && food.name == chosen) chosenRow = row;
    }
    if (chosenRow) m_list->setCurrentItem(chosenRow);
    // The blocked signals kept showChosen from running, so the buttons must be brought up to date
    // by hand.
    updateButtons();
}

std::string MyFoodsWindow::chosenName() const
{
    const QTreeWidgetItem* row = m_list->currentItem();
    return row ? row->data(Name, Qt::UserRole).toByteArray().toStdString() : std::string();
}

void MyFoodsWindow::showChosen()
{
    const std::string name = chosenName();
    for (const FoodRecord& food : m_myFoods.myFoods()) {
        if (food.name != name) continue;
        m_name->setText(displayText(food.name));
        m_grams->setText(QString::number(food.grams));
        showFoodFields(m_fields, food);
    }
    updateButtons();
}

void MyFoodsWindow::updateButtons()
{
    const bool chosen = m_list->currentItem() != nullptr;
    m_change->setEnabled(chosen);
    m_delete->setEnabled(chosen);
    // Outside a QDialog the default flag only changes how a button is drawn; Enter in the form
    // works through pressDefault.
    m_change->setDefault(chosen);
    m_add->setDefault(!chosen);
}

void MyFoodsWindow::pressDefault()
{
    if (m_change->isEnabled()) {
        m_change->click();
    } else {
        m_add->click();
    }
}

Expected<FoodRecord> MyFoodsWindow::formFood()
{
    const Expected<std::int16_t> grams =
        typedNumber(m_grams->text(), QStringLiteral("of protein grams"), kLeastFoodGrams, kMostFoodGrams);
    // Bad grams pass their error on without typedFood being called, so the user gets one message,
    // about the first fault found.
    Expected<FoodRecord> food =
        grams ? typedFood(m_fields, m_name->text().trimmed(), *grams) : Expected<FoodRecord>(grams.error());
    if (!food) m_showMessage(fromUtf8(food.error().text) % QStringLiteral(". Nothing was changed."), kMyFoodsTitle);
    return food;
}

void MyFoodsWindow::addTyped()
{
    // A refusal was told of by the store, and the form keeps what was typed.
    if (const Expected<FoodRecord> food = formFood()) static_cast<void>(m_myFoods.addMyFood(*food));
}

void MyFoodsWindow::changeChosen()
{
    // A copy, because the rows it is read from are cleared whenever the store reports a change.
    const std::string name = chosenName();
    if (name.empty()) return;
    Expected<FoodRecord> food = formFood();
    if (!food) return;
    // A name or unit shown as it was read keeps the bytes it was read with,
    // so that the food's entries before and after the change are one name.
    for (const FoodRecord& old : m_myFoods.myFoods()) {
        if (old.name != name) continue;
        // The form holds trimmed display text, so the stored name is put through the same steps
        // before comparing. A stored "Tofu " with a trailing space matches an untouched "Tofu" and
        // keeps its space; a name really edited does not match and goes through as typed.
        if (toUtf8(displayText(old.name).trimmed()) == food->name) food->name = old.name;
        if (toUtf8(displayText(old.unit).trimmed()) == food->unit) food->unit = old.unit;
    }
    // The old name says which food to replace, since the new one may differ: renaming "Tofu" to
    // "Firm tofu" passes "Tofu" with a record named "Firm tofu".
    static_cast<void>(m_myFoods.changeMyFood(name, *food));
}

void MyFoodsWindow::deleteChosen()
{
    const std::string name = chosenName();
    if (name.empty()) return;
    const QString question =
        QStringLiteral("Delete %1 from your own foods? It cannot be brought back.").arg(displayText(name));
    if (askToDelete(*this, question, kMyFoodsTitle)) static_cast<void>(m_myFoods.deleteMyFood(name));
}

}  // namespace veltrano
