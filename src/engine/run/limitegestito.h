#pragma once
// The largest quantity or amount a run takes, line by line and for a whole document. The
// totals of a document, the progressives' values and the twins are currency amounts (at most
// about 9.2e14), and the footer takes its percentages (VAT, discounts, withholding tax) of an
// amount as a currency product: up to a hundredth of that range they all stay in it.
#include <QLocale>
#include <QString>
#include <cmath>

inline constexpr double kLimiteGestito = 9e12;

inline bool OltreLimiteGestito(double valore) { return !std::isfinite(valore) || std::fabs(valore) > kLimiteGestito; }

// The limit as the user reads it: "9.000.000.000.000".
inline QString TestoLimiteGestito() { return QLocale(QLocale::Italian, QLocale::Italy).toString(kLimiteGestito, 'f', 0); }
