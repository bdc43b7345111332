#include "day/reference_store.h"

#include <utility>

#include "text/text.h"
#include "text/titles.h"

namespace veltrano {

ReferenceStore::ReferenceStore(std::filesystem::path shippedFolder, QObject* parent)
    : QObject(parent), m_shippedFolder(std::move(shippedFolder))
{
}

void ReferenceStore::open()
{
    if (std::exchange(m_opened, true)) return;
    auto read = readShippedReference(m_shippedFolder);
    if (read) {
        m_reference.emplace(std::move(*read));
    } else {
        emit message(fromUtf8(read.error().text) % QStringLiteral(". Find Food lists the table's foods and yours."),
                     kDataFileErrorTitle);
    }
    emit referenceRead();
}

}  // namespace veltrano
