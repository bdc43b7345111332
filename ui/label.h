#pragma once

#include <QLabel>

namespace veltrano {

// A label that raises DblClick when the user double-clicks it, before the
// label itself takes the click.
class Label final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace veltrano
