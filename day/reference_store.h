#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>

#include "table/reference_foods.h"

namespace veltrano {

// The USDA reference foods shipped beside the food table, read once after the
// first window shows, and then unchanged for the run. A missing or damaged
// reference is told once, through `message`; Veltrano then works without it.
class ReferenceStore final : public QObject {
    Q_OBJECT

public:
    // `shippedFolder`: the folder the shipped table lives in; the reference
    // is its kReferenceFolderName.
    explicit ReferenceStore(std::filesystem::path shippedFolder, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ReferenceStore)

    // Reads the reference; a second call does nothing.
    void open();
    // The reference foods once read; nullptr before, or when they could not be.
    const ReferenceFoods* reference() const { return m_reference ? &*m_reference : nullptr; }

signals:
    // The reference has been read (or found unreadable): a window open now may list it.
    void referenceRead();
    // Something the user must read, under `title`.
    void message(const QString& text, const QString& title);

private:
    std::filesystem::path m_shippedFolder;
    bool m_opened = false;
    std::optional<ReferenceFoods> m_reference;
};

}  // namespace veltrano
