#include "day/reference_store.h"

#include <utility>

#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

ReferenceStore::ReferenceStore(std::filesystem::path shippedFolder, QObject* parent)
    : QObject(parent), m_shippedFolder(std::move(shippedFolder))
{
}

// The read ends before the store goes; what it posted then goes with the store.
ReferenceStore::~ReferenceStore()
{
    if (m_reading.valid()) m_reading.wait();
}

void ReferenceStore::open()
{
    if (std::exchange(m_opened, true)) return;
    // The reader shares no state; the store hears of its end by a queued call.
    m_reading = std::async(std::launch::async, [this, folder = m_shippedFolder] {
        auto read = readShippedReference(folder);
        QMetaObject::invokeMethod(this, &ReferenceStore::finishReading, Qt::QueuedConnection);
        return read;
    });
}

void ReferenceStore::waitUntilRead()
{
    open();
    finishReading();
}

void ReferenceStore::finishReading()
{
    if (!m_reading.valid()) return;
    auto read = m_reading.get();
    if (read) {
        m_reference.emplace(std::move(*read));
    } else {
        emit message(fromUtf8(read.error().text) % QStringLiteral(". Find Food lists the table's foods and yours."),
                     kDataFileErrorTitle);
    }
    emit referenceRead();
}

}  // namespace veltrano
