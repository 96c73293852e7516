/*
 * Sets a form widget's shared font and background colour and centres it on the primary screen,
 * leaving it in place when Qt reports no screen.
 */
#include "gui/qt/FormStyle.h"

#include <QGuiApplication>
#include <QScreen>

void ApplyFormStyle(QWidget* form) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  form->setFont(font);
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  form->setPalette(pal);
  form->setAutoFillBackground(true);
}

void CenterOnScreen(QWidget* form) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    form->move(screen->geometry().center() - form->rect().center());
  }
}
