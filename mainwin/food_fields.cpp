/*
 * Builds the entry fields for a food's group, serving size and unit, fills them from a record and
 * reads them back into one. addFoodFields makes the widgets and returns pointers to them, which
 * showFoodFields and typedFood then work on, so it has to run first. The group box also gets its
 * own accessible interface, which a factory registered with Qt supplies.
 */
#include "mainwin/food_fields.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QAbstractItemView>
#include <QLineEdit>

#include "mainwin/typed_grams.h"
#include "table/my_foods.h"
#include "text/display_text.h"
#include "text/text.h"

namespace veltrano {

namespace {

// The group box, read by a screen reader by what it is for ("Group") and its
// choice as its value, where Qt on this platform reads it by its choice alone.
class GroupBox final : public QComboBox {
    Q_OBJECT

public:
    explicit GroupBox(QWidget* parent) : QComboBox(parent) {}
    Q_DISABLE_COPY_MOVE(GroupBox)
};

class GroupBoxAccessible final : public QAccessibleWidget {
public:
    explicit GroupBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    Q_DISABLE_COPY_MOVE(GroupBoxAccessible)

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because groupBoxAccessible makes this interface for a GroupBox only.
        const auto* box = static_cast<const QComboBox*>(widget());
        if (kind == QAccessible::Value) return box->currentText();
        if (kind == QAccessible::Description) {
            // The choice comes first, so a chosen group X is read as "X: the food's group, one of
            // six".
            return box->currentText() % QStringLiteral(": ") % box->accessibleDescription();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks with the object's class name and then those of its base classes. Matching GroupBox alone
// leaves other combo boxes to Qt; nullptr passes the question on. The name is distinct only
// because GroupBox has Q_OBJECT.
QAccessibleInterface* groupBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(GroupBox::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new GroupBoxAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

FoodFields addFoodFields(QFormLayout& form, QWidget& parent)
{
    FoodFields fields;
    // A static initialiser runs once, so later calls skip the installation, and it comes before
    // the first GroupBox is made.
    static const bool readAsGroup = [] {
        QAccessible::installFactory(groupBoxAccessible);
        return true;
    }();
    static_cast<void>(readAsGroup);
    fields.group = new GroupBox(&parent);
    fields.group->setObjectName(QStringLiteral("foodGroup"));
    fields.group->setAccessibleName(QStringLiteral("Group"));
    fields.group->setAccessibleDescription(QStringLiteral("the food's group, one of six"));
    // The choice, told as it changes.
    QObject::connect(fields.group, &QComboBox::currentIndexChanged, fields.group, [box = fields.group] {
        // The description carries the choice, so a new choice is a changed description.
        QAccessibleEvent changed(box, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
    fields.group->view()->setAccessibleName(QStringLiteral("Food groups to choose from"));
    // The first item added to the empty box becomes the current one, so a group is chosen from the
    // start.
    for (std::string_view group : kFoodGroups) fields.group->addItem(fromUtf8(group));
    fields.servingSize = new QLineEdit(QStringLiteral("1"), &parent);
    fields.servingSize->setObjectName(QStringLiteral("foodServingSize"));
    fields.servingSize->setAccessibleName(QStringLiteral("Serving size"));
    fields.servingSize->setAccessibleDescription(rangeText(kLeastServingSize, kMostServingSize));
    fields.unit = new QLineEdit(&parent);
    fields.unit->setObjectName(QStringLiteral("foodUnit"));
    fields.unit->setAccessibleName(QStringLiteral("Serving unit"));
    // addRow makes each label its field's buddy, so the letters after & (R, S and U) move the
    // focus there and must stay distinct.
    form.addRow(QStringLiteral("G&roup:"), fields.group);
    form.addRow(QStringLiteral("&Serving size:"), fields.servingSize);
    form.addRow(QStringLiteral("&Unit:"), fields.unit);
    return fields;
}

void showFoodFields(const FoodFields& fields, const FoodRecord& food)
{
    // The box is not editable: this selects the item with that text, and a text not listed leaves
    // the choice unchanged.
    fields.group->setCurrentText(fromUtf8(food.group));
    fields.servingSize->setText(QString::number(food.servingSize));
    fields.unit->setText(displayText(food.unit));
}

Expected<FoodRecord> typedFood(const FoodFields& fields, const QString& name, std::int16_t grams)
{
    const Expected<std::int16_t> serving = typedNumber(
        fields.servingSize->text(), QStringLiteral("for the serving size"), kLeastServingSize, kMostServingSize);
    // A serving size that typedNumber turns down ends here with its error, and no record is made.
    if (!serving) return serving.error();
    // The unit loses its outer spaces, so " cup " becomes "cup"; name and grams go in as the
    // caller gave them.
    return FoodRecord{toUtf8(fields.group->currentText()), toUtf8(name), *serving,
                      toUtf8(fields.unit->text().trimmed()), grams};
}

}  // namespace veltrano

#include "food_fields.moc"
