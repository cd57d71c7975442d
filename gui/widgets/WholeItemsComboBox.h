#pragma once

#include <QComboBox>

namespace brontel {

// A drop-down whose open list is as wide as its longest item, however
// narrow the box: "OPTIONS" reads whole in a box of 90 pixels.
class WholeItemsComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;
};

} // namespace brontel
