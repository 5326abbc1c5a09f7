#pragma once
// An image control placed as the window's picture is: 545 × 410 over the
// whole of its parent, centred and proportional.

#include <QWidget>

#include "ui/image_control.h"

struct TSourceImageControl {
    TSourceImageControl() {
        Parent.resize(545, 410);
        Image.setGeometry(0, 0, 545, 410);
        Image.SetCenter(true);
        Image.SetProportional(true);
    }

    QWidget Parent;
    TImage Image{&Parent};
};
