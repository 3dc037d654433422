// The checks of the fulfilment dialog's fields when they are left: dates, the two document
// types with the state OK relies on (margin-scheme flags, return causal, kind of the target
// type, split payment, prefix row), prefix, customers, articles, currency and number ranges.
// A wrong field is not refused: it gets the error colour, and OK refuses while a field has it
// (a number field by its name). A customer's last part that names no single customer of the
// orders is named by OK too.
#include "frmevasord.h"

#include "campodata.h"
#include "coloracampi.h"
#include "colori.h"
#include "contesto.h"
#include "controllidocumento.h"
#include "decodcampo.h"
#include "decodcodice.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "numeridigitati.h"
#include "parametri.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <limits>

namespace {

// A margin-scheme flag as the dialog keeps it: "N" when the type leaves it empty.
QString flagMargine(const QString &flag) { return UtilGenerali::Vuoto(Variant(flag), vbString) ? QStringLiteral("N") : flag; }

// The number fields: the name a message gives each, and the numbers each takes.
struct CampoNumero {
    int indice;
    const char *nome;
    int64_t minimo, massimo;
    const char *limiti;
};
constexpr int64_t kMassimoNumero = std::numeric_limits<int32_t>::max();
constexpr CampoNumero kCampiNumero[] = {
    {80, "Riferimento, numero dal", 0, kMassimoNumero, "0 e 2.147.483.647"},
    {90, "Riferimento, numero al", 0, kMassimoNumero, "0 e 2.147.483.647"},
    {130, "Documento, numero dal", 0, kMassimoNumero, "0 e 2.147.483.647"},
    {150, "Documento, numero al", 0, kMassimoNumero, "0 e 2.147.483.647"},
    {170, "Periodo Iva, mese", 1, 12, "1 e 12"},
    {180, "Periodo Iva, anno", 1, 9999, "1 e 9999"},
};

const CampoNumero *campoNumero(int indice)
{
    for (const CampoNumero &c : kCampiNumero)
        if (c.indice == indice)
            return &c;
    return nullptr;
}

} // namespace

void frmEvasOrd::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt.at(Index);
    ColoraCampoLasciato(campo, 0);
    switch (Index) {
    case 10:
        ControllaCampoData(campo, Variant(int16_t{-4}), 1, std::nullopt, nullptr, false);
        break;
    case 60:
    case 70:
    case 100:
    case 110:
    case 220:
    case 230:
        ControllaCampoData(campo, Variant(int16_t{-2}), 1, std::nullopt, nullptr, false);
        break;
    case 20:
        controllaTipoOrdine();
        break;
    case 30:
        controllaTipoEvasione();
        break;
    case 160:
        controllaPrefisso();
        break;
    case 40:
    case 50:
        completaCliente(campo);
        ContoLostFocus(campo, lab.at(Index), -1, 3, nullptr, -1, Variant(QString()));
        if (Index == 40 && txt[50]->text().isEmpty()) {
            txt[50]->setText(txt[40]->text());
            ContoLostFocus(txt[50], lab[50], -1, 3, nullptr, -1, Variant(QString()));
        }
        break;
    case 200:
    case 210:
        decodifica(QStringLiteral("Articolo"), Index);
        if (Index == 200 && txt[210]->text().isEmpty()) {
            txt[210]->setText(txt[200]->text());
            decodifica(QStringLiteral("Articolo"), 210);
        }
        break;
    case 190:
        decodifica(QStringLiteral("Moneta"), 190);
        break;
    case 80:
    case 130:
        controllaNumero(Index);
        copiaInA(Index, Index == 80 ? 90 : 150);
        controllaNumero(Index == 80 ? 90 : 150);
        break;
    case 90:
    case 150:
    case 170:
    case 180:
        controllaNumero(Index);
        break;
    default:
        break;
    }
}

std::optional<QStringList> frmEvasOrd::clientiDelCodice(const QString &testo) const
{
    const QString digitato = testo.trimmed();
    QString descrizione;
    if (digitato.isEmpty() || digitato.contains(u'-') ||
        DecodCodice(QStringLiteral("Conto"), Variant(digitato), descrizione).toInteger() != -1)
        return std::nullopt;
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {},
                              QStringLiteral("Select Distinct GruppoCli, MastroCli From OrdVenTest Where ContoCli = ") +
                                  sqlEva::T(digitato),
                              false, dbOpenSnapshot);
    QStringList conti;
    for (; !rs.Eof(a); rs.MoveNext(a))
        conti << rs.LeggiCampo(a, u"GruppoCli").text() + rs.LeggiCampo(a, u"MastroCli").text() + digitato;
    rs.Chiudi(a);
    return conti;
}

void frmEvasOrd::completaCliente(QLineEdit *campo)
{
    // The program names a customer by its account's last part too ("Cliente 0003" in the
    // picking): typed alone, it stands for the account of the orders' customer that has it (a
    // part that several customers share names none of them).
    const std::optional<QStringList> conti = clientiDelCodice(campo->text());
    if (conti && conti->size() == 1)
        campo->setText(conti->front());
}

QString frmEvasOrd::clienteErrato(int Index) const
{
    // A last part that names no customer of the orders would be compared, as text, with whole
    // accounts: the range it bounds would not be the one meant.
    const std::optional<QStringList> conti = clientiDelCodice(txt.at(Index)->text());
    if (!conti || conti->size() == 1)
        return {};
    const QString codice = txt.at(Index)->text().trimmed();
    QString messaggio = (Index == 40 ? QStringLiteral("Cliente da: ") : QStringLiteral("Cliente a: "));
    if (conti->isEmpty()) {
        messaggio += QStringLiteral("nessun cliente degli ordini ha il codice \"") + codice + u'"';
    } else {
        QStringList elenco;
        for (const QString &c : *conti)
            elenco << UtilGenerali::FormattaValore(Variant(c), QStringLiteral("conto"));
        messaggio += QStringLiteral("il codice \"") + codice + QStringLiteral("\" è di più clienti degli ordini (") +
                     elenco.join(QStringLiteral(", ")) + u')';
    }
    return messaggio + QStringLiteral(".\r\nScrivere il conto intero del cliente (gruppo, mastro e conto) o sceglierlo con F2");
}

void frmEvasOrd::decodifica(const QString &tipo, int Index, Variant *campi, const QString &filtro)
{
    CodiceLostFocus(tipo, txt.at(Index), lab.at(Index), std::nullopt, 0, 0, QString(), campi, filtro, 0, 0);
}

void frmEvasOrd::copiaInA(int da, int a)
{
    // a number that is refused is not copied: corrected, it is copied then
    if (txt[a]->text().isEmpty() && BackColor(txt[da]) != glColErrore)
        txt[a]->setText(txt[da]->text());
}

QString frmEvasOrd::numeroErrato(int Index) const
{
    // Registration and document numbers, the VAT period's month and year: a text that is no
    // such number would turn into 0 and drop its criterion.
    const CampoNumero &campo = *campoNumero(Index);
    const QString testo = txt.at(Index)->text().trimmed();
    if (testo.isEmpty())
        return {};
    const std::optional<int64_t> n = LeggiInteroDigitato(testo);
    if (!n)
        return QString::fromUtf8(campo.nome) + QStringLiteral(": \"") + testo +
               QStringLiteral("\" non è un numero intero.\r\nScriverlo con le sole cifre e il punto solo per le migliaia "
                              "(1000 oppure 1.000)");
    if (*n < campo.minimo || *n > campo.massimo)
        return QString::fromUtf8(campo.nome) + QStringLiteral(": \"") + testo + QStringLiteral("\" non è tra ") +
               QString::fromUtf8(campo.limiti);
    return {};
}

void frmEvasOrd::controllaNumero(int Index)
{
    QLineEdit *campo = txt.at(Index);
    if (!numeroErrato(Index).isEmpty()) {
        ImpostaBackColor(campo, glColErrore);
        return;
    }
    // read the Italian way, it shows as it is taken ("1.000" becomes "1000")
    if (const std::optional<int64_t> n = LeggiInteroDigitato(campo->text()))
        campo->setText(QString::number(*n));
    ImpostaBackColor(campo, glColNormale);
}

void frmEvasOrd::controllaTipoOrdine()
{
    Variant campi = ListaCampi({"FattDocEvasione", "MagCausaleRientro", "RegimeMargine"});
    decodifica(QStringLiteral("FattDocumento"), 20, &campi, FiltroTipoOrdine());
    txt[30]->setText(ValoreInLista(campi, 0));
    msCausaleRientro = ValoreInLista(campi, 1);
    msRegMargOrd = flagMargine(ValoreInLista(campi, 2));
    txt_LostFocus(30);
}

void frmEvasOrd::controllaTipoEvasione()
{
    Variant campi = ListaCampi({"PrefRegIva", "Tipo", "PrefBolle", "RegimeMargine", "Causale"});
    decodifica(QStringLiteral("FattDocumento"), 30, &campi, FiltroTipoEvasione());
    const QString prefRegIva = ValoreInLista(campi, 0);
    const QString tipo = ValoreInLista(campi, 1);
    const QString prefBolle = ValoreInLista(campi, 2);
    const QString causale = ValoreInLista(campi, 4);
    mbFattura = false;
    msRegMargEva = flagMargine(ValoreInLista(campi, 3));
    msTipoEva = tipo;
    const bool tipoDato = !txt[30]->text().trimmed().isEmpty();

    const auto rigaPrefisso = [this](bool visibile) {
        Label1[160]->setVisible(visibile);
        lab[160]->setVisible(visibile);
        txt[160]->setVisible(visibile);
    };
    // The row of a delivery-note or invoice type: its caption, the company's list of prefixes
    // (the company's default prefix only when there is a list), then the type's own prefix.
    const auto prefissi = [&](const QString &etichetta, const QString &elenco, const QString &mancano,
                              const QString &parametro, const QString &delTipo) {
        rigaPrefisso(true);
        Label1[160]->setText(etichetta);
        if (elenco.isEmpty()) {
            lab[160]->setText(mancano);
        } else {
            lab[160]->setText(QStringLiteral("(Elenco prefissi da Parametri Fatturazione: ") + elenco + QStringLiteral(" )"));
            txt[160]->setText(LeggiParamMenu(parametro).text());
        }
        if (tipoDato && !delTipo.isEmpty())
            txt[160]->setText(delTipo);
    };
    if (textEquals(tipo, u"B")) {
        prefissi(QStringLiteral("Prefisso DDT: "), LeggiElePrefDdt(),
                 QStringLiteral("Mancano in Param.di Contabilità i prefissi per DDT !!"), QStringLiteral("Fat.PrefDdt"),
                 prefBolle);
    } else if (textEquals(tipo, u"F")) {
        mbFattura = true;
        prefissi(QStringLiteral("Prefisso fatture: "), LeggiEleRegIvaVen(),
                 QStringLiteral("Mancano in Param.di Contabilità i prefissi per fattura !!"),
                 QStringLiteral("Ditta.RegIvaVen"), prefRegIva);
        controllaRegimeMargine();
    } else {
        rigaPrefisso(false);
        txt[160]->clear();
        // a hidden prefix is not used: it must not keep OK refusing a field nobody can reach
        if (BackColor(txt[160]) == glColErrore)
            ImpostaBackColor(txt[160], glColNormale);
    }

    if (mbFattura) {
        Variant split = ListaCampi({"SplitPay"});
        QString descrizione;
        DecodCodice(QStringLiteral("Causale"), Variant(causale), descrizione, std::nullopt, 0, 8, QString(), 0, &split,
                    QString());
        miSplitPay = textEquals(ValoreInLista(split, 0), u"S") ? 2 : 1;
    } else {
        miSplitPay = 0;
    }
}

void frmEvasOrd::controllaPrefisso()
{
    if (textEquals(msTipoEva, u"B")) {
        ColoraPrefDdt(txt[160]);
    } else if (textEquals(msTipoEva, u"F")) {
        ColoraRegIvaVen(txt[160]);
        if (BackColor(txt[160]) == glColNormale)
            controllaRegimeMargine();
    }
}

void frmEvasOrd::controllaRegimeMargine()
{
    // The register of the fulfilment date's year; while the date is not valid (OK refuses the
    // request then) the work date's year stands in.
    const Variant dataEvasione = UtilGenerali::ValoreData(Variant(txt[10]->text()), true);
    const int anno = dataEvasione.isDate() ? dataEvasione.toDate().year() : gtDataLavoro.year();
    const bool registroMargine = LeggiLibroIva(static_cast<int16_t>(anno), QStringLiteral("V"), txt[160]->text());
    const bool tipoMargine = textEquals(msRegMargEva, u"S");
    if (tipoMargine && !registroMargine) {
        ImpostaBackColor(txt[160], glColErrore);
        frmMsgCom::msgCom(QStringLiteral("Prefisso Fattura senza flag regime del margine"), QStringLiteral("&Ok"));
    } else if (!tipoMargine && registroMargine) {
        ImpostaBackColor(txt[160], glColErrore);
        frmMsgCom::msgCom(QStringLiteral("Prefisso Fattura con flag regime del margine"), QStringLiteral("&Ok"));
    }
}
