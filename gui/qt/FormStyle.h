#pragma once
#include <QWidget>

// The look every form of the program shares: Tahoma at 11 pixels on the button-face colour.
void ApplyFormStyle(QWidget* form);
// Places the form in the middle of the primary screen.
void CenterOnScreen(QWidget* form);
