/*
 * Checks the fields that identify a new document. The company's lists of one-character codes come
 * from menu parameters, and each check trims and normalises the caller's code in place. The margin
 * scheme is read from a LibriIva row. A date is placed in the current, previous or next financial
 * year from three menu parameters. The printed number gets its prefix by either of two rules.
 */
#include "controllidocumento.h"

#include "contesto.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "parametri.h"
#include "textcompare.h"
#include "utilgenerali.h"

QString LeggiElePrefDdt()
{
    return LeggiParamMenu(QStringLiteral("Fat.ElePrefDdt")).text();
}

QString LeggiEleRegIvaVen()
{
    return LeggiParamMenu(QStringLiteral("Ditta.EleRegIvaVen")).text();
}

bool CodiceInElenco(const QString &elenco, QString &codice, bool vuotoAmmesso)
{
    // The code is trimmed in the caller's variable before any check, so the caller keeps the
    // trimmed form even when it is refused.
    codice = codice.trimmed();
    if (codice.isEmpty())
        return vuotoAmmesso;
    // Longer codes are refused even when the list text contains them: "AB" fails against the list
    // "ABC".
    if (codice.size() > 1)
        return false;
    // The match is case-blind: with list "ABC" the code "b" is found at position 1, and the code
    // is then rewritten as "B", the way the list writes it.
    const qsizetype dove = elenco.indexOf(codice, 0, Qt::CaseInsensitive);
    if (dove < 0)
        return false;
    codice = elenco.mid(dove, 1);
    return true;
}

bool PrefDdtValido(QString &prefisso, bool vuotoAmmesso)
{
    return CodiceInElenco(LeggiElePrefDdt(), prefisso, vuotoAmmesso);
}

bool RegIvaVenValido(QString &registro, bool vuotoAmmesso)
{
    return CodiceInElenco(LeggiEleRegIvaVen(), registro, vuotoAmmesso);
}

bool PrefissoValido(const QString &tipoDocumento, QString &prefisso)
{
    // A delivery note needs a prefix from its list. An invoice also accepts an empty register.
    if (textEquals(tipoDocumento, u"B"))
        return PrefDdtValido(prefisso, false);
    if (textEquals(tipoDocumento, u"F"))
        return RegIvaVenValido(prefisso, true);
    return true;
}

bool LeggiLibroIva(int16_t anno, const QString &tipoReg, const QString &prefisso)
{
    const QString sql = QStringLiteral("Select * from LibriIva") + QStringLiteral(" Where Anno = ")
                        + sqlEva::I(anno) + QStringLiteral(" And TipoReg = ")
                        + sqlEva::T(tipoReg) + QStringLiteral(" And Pref = ")
                        + sqlEva::T(prefisso);
    GestRecordset rs;
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
    // No row gives False, and so does any RegimeMargine other than "S" (letter case ignored). The
    // set is closed before returning.
    const bool margine = !rs.NessunRecord(alias) && textEquals(rs.LeggiCampo(alias, u"RegimeMargine").text(), u"S");
    rs.Chiudi(alias);
    return margine;
}

Variant ControllaDataEsercizio(const Variant &data, int16_t &anno, QString &messaggio)
{
    // The year is set to 0 first, so every failing path leaves 0.
    anno = 0;
    try {
        const int16_t corrente = LeggiParamMenu(QStringLiteral("Mag.AnnoCorr")).toInteger();
        const Date inizio = LeggiParamMenu(QStringLiteral("Mag.DataInizio")).toDate();
        const Date fine = LeggiParamMenu(QStringLiteral("Mag.DataFine")).toDate();
        const Date d = data.toDate().dateOnly(); // by the day: the whole last day is inside
        if (d >= inizio && d <= fine) {
            anno = corrente;
            messaggio.clear();
            return Variant(int16_t(0));
        }
        // A date up to twelve months before the start belongs to the previous year. On that path
        // the message is left as the caller had it.
        if (d < inizio) {
            if (d < inizio.addMonths(-12)) {
                messaggio = QStringLiteral("La data di stampa è precedente all' esercizio");
                return Variant(int16_t(4));
            }
            anno = static_cast<int16_t>(corrente - 1);
            return Variant(int16_t(0));
        }
        // A date up to twelve months past the end belongs to the next year. Anything later gives
        // code 5.
        if (d > fine.addMonths(12)) {
            messaggio = QStringLiteral("La data di stampa è successiva all' esercizio");
            return Variant(int16_t(5));
        }
        anno = static_cast<int16_t>(corrente + 1);
        return Variant(int16_t(0));
    } catch (const AppError &) {
        anno = 0;
        return Variant(int16_t(3));
    }
}

QString FormattaNumDoc(const QString &prefisso, const Variant &numero, int16_t qualsiasiPrefisso)
{
    const QString p = prefisso.toUpper();
    QString parte;
    if (qualsiasiPrefisso != -1) {
        // The upper-cased prefix is compared as text. An empty prefix ranks before "A" and gets no
        // suffix.
        if (textCompare(p, u"A") >= 0 && textCompare(p, u"Z") <= 0)
            parte = QLatin1Char('/') + p;
    } else {
        // The trimmed text is used only for the test. The prefix appended is the untrimmed
        // upper-case one.
        const QString t = p.trimmed();
        if (!t.isEmpty() && t != QLatin1String("."))
            parte = QLatin1Char('/') + p;
    }
    // A numeric number is formatted with pattern "0", a whole number. A non-numeric one is used as
    // its text.
    const QString n = numero.isNumeric() ? UtilGenerali::FormattaValore(numero, QStringLiteral("0")) : numero.text();
    return n + parte;
}
