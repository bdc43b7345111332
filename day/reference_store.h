#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <future>
#include <optional>

#include "table/reference_foods.h"

namespace veltrano {

// The USDA reference foods shipped beside the food table, read once in a
// thread of its own after the first window has painted, and then unchanged for the
// run. A missing or damaged reference is told once, through `message`;
// Veltrano then works without it.
class ReferenceStore final : public QObject {
    Q_OBJECT

public:
    // `shippedFolder`: the folder the shipped table lives in; the reference
    // is its kReferenceFolderName.
    explicit ReferenceStore(std::filesystem::path shippedFolder, QObject* parent = nullptr);
    ~ReferenceStore() override;
    Q_DISABLE_COPY_MOVE(ReferenceStore)

    // Starts reading the reference, beside the window's event loop; a second
    // call does nothing. The reference is taken, and a fault told, back on
    // the store's thread.
    void open();
    // Opens the reference if need be and waits until it is read: Find Food
    // opened within the first milliseconds lists it too.
    void waitUntilRead();
    // The reference foods once read; nullptr before, or when they could not be.
    const ReferenceFoods* reference() const { return m_reference ? &*m_reference : nullptr; }

signals:
    // The reference has been read (or found unreadable): a window open now may list it.
    void referenceRead();
    // Something the user must read, under `title`.
    void message(const QString& text, const QString& title);

private:
    // Takes what the read gave, once.
    void finishReading();

    std::filesystem::path m_shippedFolder;
    bool m_opened = false;
    std::future<Expected<ReferenceFoods>> m_reading;
    std::optional<ReferenceFoods> m_reference;
};

}  // namespace veltrano
