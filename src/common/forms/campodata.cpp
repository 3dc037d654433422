/*
 * Checks the text of a date box. ControllaData parses what was typed, writes the date back and
 * returns its serial or a refusal code. ControllaCampoData adds the gsDataMinima check and marks a
 * refused box by colour and focus, according to the marking mode. Every refusal goes through
 * rifiuta, which may show a message box and fill the caller's message.
 */
#include "campodata.h"

#include "colori.h"
#include "contesto.h"
#include "dialoghi.h"
#include "utilgenerali.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

namespace {

void rifiuta(const QString &testo, bool mostra, Variant *messaggio)
{
    if (mostra)
        dialoghi().MsgBox(testo, PulsantiMsg::Ok, IconaMsg::Esclamazione, QString());
    if (messaggio)
        *messaggio = Variant(testo);
}

// The date as a clerk types it: besides the forms every date text takes ("1/7/24", "1-7-2024",
// "1.7.2024"), day and month alone ("30/6") in the year of the work date, and day, month and
// year without separators ("010724", "01072024").
std::optional<Date> dataDigitata(const QString &testo)
{
    // The patterns are compiled once and reused on every call.
    static const QRegularExpression giornoMese(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})$)"));
    static const QRegularExpression cifre(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)"));
    if (const auto m = giornoMese.match(testo); m.hasMatch()) {
        // An unset work date (a default Date) falls back to today's year; "30/6" becomes day 30 of
        // month 6 in that year.
        const Date lavoro = gtDataLavoro == Date() ? Date::today() : gtDataLavoro;
        return Date::parse(m.captured(1) + u'/' + m.captured(2) + u'/' + QString::number(lavoro.year()));
    }
    if (const auto m = cifre.match(testo); m.hasMatch())
        return Date::parse(m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3));
    return Date::parse(testo);
}

template <typename F>
void ignoraErrori(F &&passo)
{
    // Every exception type is swallowed, not only AppError.
    try {
        passo();
    } catch (...) {
    }
}

} // namespace

int32_t ControllaData(QLineEdit *casella, const Variant &codiceData, bool mostraMessaggio, Variant *messaggio)
{
    const QString testo = casella->text().trimmed();
    // An empty box is handled before parsing; only date code -4 refuses it.
    if (UtilGenerali::Vuoto(Variant(testo), vbDate)) {
        if (Variant::compare(codiceData, Variant(int16_t(-4))) == 0) {
            rifiuta(QStringLiteral("Data obbligatoria"), mostraMessaggio, messaggio);
            return kDataRifiutata;
        }
        return 0;
    }
    const auto data = dataDigitata(testo);
    if (!data) {
        rifiuta(QStringLiteral("Data non valida"), mostraMessaggio, messaggio);
        return kDataNonValida;
    }
    // The box is rewritten with the date part only, dropping any time of day.
    casella->setText(data->dateOnly().toString());
    // floor keeps the whole-day part of the serial.
    return static_cast<int32_t>(std::floor(data->serial()));
}

int32_t ControllaCampoData(QLineEdit *casella, const Variant &codiceData, int16_t modoSegnala,
                           const std::optional<Variant> &coloreNormale, Variant *messaggio, bool mostraMessaggio)
{
    const Variant normale = coloreNormale.value_or(Variant(glColNormale));
    int32_t codice = 0;
    bool segna = false;
    // If ControllaData throws, codice stays 0 and the box is treated like an accepted empty one.
    ignoraErrori([&] { codice = ControllaData(casella, codiceData, mostraMessaggio, messaggio); });

    if (codice == kDataNonValida || codice == kDataRifiutata) {
        segna = true;
    } else {
        ignoraErrori([&] {
            const Variant testo(casella->text());
            // An empty box, or no minimum date, gets the normal colour without any comparison.
            if (UtilGenerali::Vuoto(testo, vbString, 1, false) || UtilGenerali::Vuoto(Variant(gsDataMinima), vbString, 1, false)) {
                ImpostaBackColor(casella, normale.toLong());
                return;
            }
            const Variant data = UtilGenerali::ValoreData(testo, true);
            const Variant minima = UtilGenerali::ValoreData(Variant(gsDataMinima), true);
            // A comparison that yields no result counts as equal, so the date passes.
            if (Variant::compare(data, minima).value_or(0) >= 0) {
                ImpostaBackColor(casella, normale.toLong());
                return;
            }
            rifiuta(QStringLiteral("Data troppo piccola"), mostraMessaggio, messaggio);
            // A date below the minimum returns the same code as unparseable text.
            codice = kDataNonValida;
            segna = true;
        });
    }
    if (segna) {
        ignoraErrori([&] {
            // Mode 1 only colours, mode 3 colours and focuses, any mode above 1 focuses, and mode
            // 0 does neither.
            if (modoSegnala == 1 || modoSegnala == 3)
                ImpostaBackColor(casella, glColErrore);
            if (modoSegnala > 1)
                casella->setFocus(Qt::OtherFocusReason);
        });
    }
    return codice;
}
