#include "mainwin/food_fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QAbstractItemView>
#include <QLineEdit>

#include "mainwin/typed_grams.h"
#include "text/text.h"

namespace veltrano {

FoodFields addFoodFields(QFormLayout& form, QWidget& parent)
{
    FoodFields fields;
    fields.group = new QComboBox(&parent);
    fields.group->setObjectName(QStringLiteral("foodGroup"));
    // A screen reader names the box by the group chosen, and hears what it is for here.
    fields.group->setAccessibleName(QStringLiteral("Food group"));
    fields.group->setAccessibleDescription(QStringLiteral("The food's group, one of six"));
    fields.group->view()->setAccessibleName(QStringLiteral("Food groups to choose from"));
    for (std::string_view group : kFoodGroups) fields.group->addItem(fromUtf8(group));
    fields.servingSize = new QLineEdit(QStringLiteral("1"), &parent);
    fields.servingSize->setObjectName(QStringLiteral("foodServingSize"));
    fields.servingSize->setAccessibleName(QStringLiteral("Serving size"));
    fields.servingSize->setAccessibleDescription(QStringLiteral("A whole number from 1 to 32767"));
    fields.unit = new QLineEdit(&parent);
    fields.unit->setObjectName(QStringLiteral("foodUnit"));
    fields.unit->setAccessibleName(QStringLiteral("Serving unit"));
    form.addRow(QStringLiteral("G&roup:"), fields.group);
    form.addRow(QStringLiteral("&Serving size:"), fields.servingSize);
    form.addRow(QStringLiteral("&Unit:"), fields.unit);
    return fields;
}

void showFoodFields(const FoodFields& fields, const FoodRecord& food)
{
    fields.group->setCurrentText(fromUtf8(food.group));
    fields.servingSize->setText(QString::number(food.servingSize));
    fields.unit->setText(fromUtf8(food.unit));
}

Expected<FoodRecord> typedFood(const FoodFields& fields, const QString& name, std::int16_t grams)
{
    const Expected<std::int16_t> serving =
        typedNumber(fields.servingSize->text(), QStringLiteral("for the serving size"));
    if (!serving) return serving.error();
    return FoodRecord{toUtf8(fields.group->currentText()), toUtf8(name), *serving,
                      toUtf8(fields.unit->text().trimmed()), grams};
}

}  // namespace veltrano
