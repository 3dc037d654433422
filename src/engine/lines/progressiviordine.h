#pragma once
// The product progressives an order's conversion moves (ArticoliProg: the customer-committed
// values, and in a cash sale the load, issue and cost-valued issue values of its movement), and
// whether it would take one of them beyond the range of a currency amount. Such an order is
// refused before anything of it is written: the stored values would overflow half-way through it
// on one engine, or be stored out of range on another.
#include "variant.h"

#include <QString>
#include <optional>
#include <vector>

class scEvaOrdVen;

// One order line or level as the conversion takes it.
struct MovimentoArticolo {
    QString dove;                // "riga 2", "riga 2, livello S/ROSSO"
    QString articolo;
    QString livello1, livello2;  // empty on a line without levels
    bool magazzino = false;      // Articoli.ArtMag "S": the article moves stock
    double ordinata = 0;         // the quantity ordered
    double qtaImpegno = 0;       // the most of it whose commitment is released now
    double valEuro = 0, valLire = 0; // the order's values of the whole ordered quantity
    double movEuro = 0, movLire = 0; // the values the movement row takes (before VAT is taken out)
    bool scorporo = false;       // VAT is taken out of the values the progressives take
    Variant aliquota;            // at this rate (TabIva.Aliquota)
    double qta = 0;              // the quantity moved
    double qtaMagazzino = 0;     // the same in the article's stock unit
};

// Why the conversion of the current order of the run cannot be done, naming the line, the
// article and the progressive: nullopt when every progressive it moves stays in range. Each
// progressive is judged in the exact arithmetic the run stores it with, by the most the order may
// move it each way: an order let through is stored to the ten-thousandth, one that ends exactly
// at the edge of the range included.
std::optional<QString> ProgressiviFuoriLimite(scEvaOrdVen &eva, const std::vector<MovimentoArticolo> &pMovimenti,
                                              bool pbSoloASaldo);
