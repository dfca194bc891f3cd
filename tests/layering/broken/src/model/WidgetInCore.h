#pragma once
// A core header that reaches for a widget: the layering check must reject it.
#include <QString>
#include <QWidget>
