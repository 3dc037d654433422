/*
 * Opens the help component's interactive lookup window after preparing it. For accounts, ApriAiuto
 * works out the account type through AnalizzaFormato to pick the user's column setting; it then
 * passes search options and clears the four margins. For articles, preparaImmagini reads the
 * picture settings once into the file-wide globals, and passaImmagini hands them to the component.
 * Most settings run inside ignora, so a failed read leaves that setting as it was. After
 * MostraAiuto the saved decode colour is restored and pictures are switched off, so the next
 * lookup starts without them.
 */
#include "apriaiuto.h"

#include "contesto.h"
#include "gestioneforms.h"
#include "gestoreaiuto.h"
#include "leggiini.h"
#include "parametri.h"
#include "schermo.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QApplication>
#include <QWidget>

// Picture settings cached across lookups; an empty gsImmaginiArticoli or gsImgDove means its group
// has not been read yet.
QString gsImmaginiArticoli;
QString gsDirImgArt;
double gdImgRapVertOriz = 0;
bool gbImgDimReali = false;
QString gsImgDove;
int32_t glImgSpazio = 0;

namespace {

// Runs one statement whose failure only leaves its setting as it was.
template <typename F>
void ignora(F &&istruzione) noexcept
{
    // Only AppError is swallowed; any other exception leaving this noexcept function calls
    // std::terminate.
    try {
        istruzione();
    } catch (const AppError &) {
    }
}

QString personale(const QString &sezione, const QString &nome, const char *predefinito)
{
    return LeggiParamPers(sezione, nome, Variant(predefinito)).text();
}

QString tipoDaLettera(const QString &testo)
{
    // Maps the first letter, in either case, to a type digit: g gives 1, c gives 3, f gives 2, and
    // anything else (empty text included) gives 0.
    const QString c = testo.left(1).toLower();
    if (c == QLatin1String("g"))
        return QStringLiteral("1");
    if (c == QLatin1String("c"))
        return QStringLiteral("3");
    if (c == QLatin1String("f"))
        return QStringLiteral("2");
    return QStringLiteral("0");
}

// A folder that names its drive, a network share or a root of this system is complete.
bool cartellaCompleta(const QString &cartella)
{
    // Example: "D:\img", "\\server\img" and "/img" are complete; "img\art" is not, since its
    // second character is no colon.
    return cartella.mid(1, 1) == QLatin1String(":") || cartella.startsWith(QLatin1String("\\\\"))
           || cartella.startsWith(QLatin1Char('/'));
}

void preparaImmagini()
{
    // The switch and the folder are read only while gsImmaginiArticoli is still empty; the folder
    // is looked up only when the switch is "S".
    if (UtilGenerali::Vuoto(Variant(gsImmaginiArticoli), vbString, 1, false)) {
        ignora([] { gsImmaginiArticoli = personale(QStringLiteral("Articoli"), QStringLiteral("Immagini"), "N"); });
        if (textEquals(gsImmaginiArticoli, u"S")) {
            ignora([] {
                // The general picture folder serves when the articles have none of their own.
                const QString stato = LeggiIni(QStringLiteral("Base"), QStringLiteral("DirImgArt"), QString(), gsDirImgArt);
                // A nonzero status from LeggiIni, or a blank folder, falls back to DirImmagini.
                if (stato != QLatin1String("0") || gsDirImgArt.trimmed().isEmpty())
                    LeggiIni(QStringLiteral("Base"), QStringLiteral("DirImmagini"), QString(), gsDirImgArt);
            });
            ignora([] {
                // A relative folder is joined to the DriveDB setting through ComponiPercorso.
                if (!cartellaCompleta(gsDirImgArt)) {
                    QString drive;
                    LeggiIni(QStringLiteral("Base"), QStringLiteral("DriveDB"), QString(), drive);
                    gsDirImgArt = UtilGenerali::ComponiPercorso(QString(), drive, gsDirImgArt);
                }
            });
        }
    }
    // gsImgDove marks this group as read; these settings are read whether or not pictures are on.
    if (gsImgDove.isEmpty()) {
        ignora([] {
            gdImgRapVertOriz = UtilGenerali::ValoreNumerico(
                LeggiParamPers(QStringLiteral("Articoli"), QStringLiteral("ImgRapVertOriz"), Variant("0")), true);
        });
        ignora([] { gbImgDimReali = textEquals(personale(QStringLiteral("Articoli"), QStringLiteral("ImgDimReali"), "S"), u"S"); });
        ignora([] { gsImgDove = personale(QStringLiteral("Articoli"), QStringLiteral("ImgDove"), "D"); });
        ignora([] {
            // Positions A and B take vertical space, so half the screen height limits them; any
            // other position uses half the width.
            const bool verticale = textEquals(gsImgDove, u"A") || textEquals(gsImgDove, u"B");
            const float meta = static_cast<float>(verticale ? ScreenHeight() : ScreenWidth()) / 2.0F;
            const Variant spazio = LeggiParamPers(QStringLiteral("Articoli"), QStringLiteral("ImgSpazio"),
                                                  Variant(verticale ? "2000" : "5000"));
            // The space is capped at half the screen: for example, a height of 1080 with the
            // default 2000 gives min(540, 2000) = 540.
            glImgSpazio = UtilGenerali::Minimo({Variant(static_cast<double>(meta)),
                                                Variant(UtilGenerali::ValoreLong(spazio, true))})
                              .toLong();
        });
    }
}

void passaImmagini(GestoreAiuto &aiuto)
{
    // Each option is set in its own ignora, so one failure leaves the others applied.
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("MostraImg"), vbVariant, Variant(true)); });
    ignora([&] { aiuto.OggettoRicerca().ovLeggiPar(QStringLiteral("MostraImg"), Variant(true)); });
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("DoveMostraImg"), vbVariant, Variant(gsImgDove)); });
    ignora([&] {
        // The picture's position chooses which margin receives glImgSpazio: A top, B bottom, S
        // left, anything else right.
        const QString margine = textEquals(gsImgDove, u"A")   ? QStringLiteral("MargSopra")
                                : textEquals(gsImgDove, u"B") ? QStringLiteral("MargSotto")
                                : textEquals(gsImgDove, u"S") ? QStringLiteral("MargSin")
                                                              : QStringLiteral("MargDestra");
        aiuto.OggettoRicerca().ogComlin().ovLeggiPar(margine, Variant(glImgSpazio));
    });
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("NomeColImg"), vbVariant, Variant("Immagine")); });
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("DirImgArt"), vbVariant, Variant(gsDirImgArt)); });
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("ImgRapVertOriz"), vbVariant, Variant(gdImgRapVertOriz)); });
    ignora([&] { aiuto.ImpostaParametro(QStringLiteral("ImgDimReali"), vbVariant, Variant(gbImgDimReali)); });
}

void senzaImmagini(GestoreAiuto &aiuto)
{
    aiuto.ImpostaParametro(QStringLiteral("MostraImg"), vbVariant, Variant(false));
    aiuto.OggettoRicerca().ovLeggiPar(QStringLiteral("MostraImg"), Variant(false));
}

} // namespace

void AnalizzaFormato(const Variant &formato, const QString &testoCodice, const Variant &tasto, Variant &tipoConto)
{
    QString f = formato.text();
    // The key counts as 113 only when it is a numeric, non-blank value; that key changes how
    // negative and lettered formats are read.
    const bool f2 = tasto.isNumeric() && !tasto.isBlank() && tasto.toDouble() == 113;
    // For a numeric format, zero or positive is the type itself. A negative one with key 113 gives
    // its absolute value, except -4, which gives 0. Without that key, a negative format takes the
    // type from the code's first letter. For example, "-2" with 113 gives "2".
    if (!f.trimmed().isEmpty() && Variant(f).isNumeric()) {
        const double valore = Variant(f).toDouble();
        if (valore >= 0)
            tipoConto = Variant(f);
        else if (f2)
            tipoConto = f.trimmed() == QLatin1String("-4") ? Variant("0") : Variant(Variant(-valore).text());
        else
            tipoConto = Variant(tipoDaLettera(testoCodice));
        return;
    }
    // A leading x, in either case, is remembered and dropped; a following g, c or f becomes the
    // default type d and is dropped too.
    const bool marca = f.startsWith(QLatin1Char('x'), Qt::CaseInsensitive);
    if (marca)
        f = f.mid(1);
    QString d = QStringLiteral("0");
    const QString lettera = tipoDaLettera(f);
    if (lettera != QLatin1String("0")) {
        d = lettera;
        f = f.mid(1);
    }
    const QString &resto = f;
    // With key 113 the rest of the format is the type, or 0 when the format was marked with x; for
    // example, "g1" gives "1".
    if (f2) {
        tipoConto = Variant(marca ? QStringLiteral("0") : resto);
        return;
    }
    // The format's letter wins when the rest repeats its digit ("g1" gives 1); a marked format
    // wins when the code starts with the rest. Otherwise the code's first letter decides, falling
    // back to d. For example, format "g" with code "C100" gives 3.
    if ((d != QLatin1String("0") && d == resto) || (marca && textEquals(testoCodice.left(1), resto))) {
        tipoConto = Variant(d);
        return;
    }
    const QString daCodice = tipoDaLettera(testoCodice);
    tipoConto = Variant(daCodice != QLatin1String("0") ? daCodice : d);
}

Variant ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int16_t tasto,
                  const std::optional<Variant> &formatoConto, int16_t &scelto, const QString &prefissoCampi,
                  int16_t opzione, const QString &filtro)
{
    // Only keys 113 to 123 or a negative key open the window; any other key gives an empty
    // Variant.
    if (!(tasto < 0 || (tasto >= 113 && tasto <= 123)))
        return Variant();
    GestoreAiuto &aiuto = *ggAiuto;
    const QString filtroCopia = filtro;
    const bool conto = textEquals(tipo, u"Conto");

    // For accounts a nonzero type is appended: type 2 reads "ContoCampi2", while type 0 keeps
    // "ContoCampi".
    QString chiave = tipo + QStringLiteral("Campi");
    ignora([&] {
        if (!conto)
            return;
        Variant tipoConto;
        AnalizzaFormato(formatoConto.value_or(Variant(QString())), TestoControllo(codice), Variant(tasto), tipoConto);
        const QString t = tipoConto.text();
        chiave += t == QLatin1String("0") ? QString() : t;
    });
    ignora([&] {
        if (conto)
            aiuto.OggettoDecodifica().ovLeggiPar(QStringLiteral("CFHelpRic11"),
                                                 LeggiParamPers(QStringLiteral("Tutti"), QStringLiteral("CFHelpRic11"), Variant("")));
    });
    ignora([&] {
        if (conto)
            aiuto.OggettoDecodifica().ovLeggiPar(QStringLiteral("CFHelpRic12"),
                                                 LeggiParamPers(QStringLiteral("Tutti"), QStringLiteral("CFHelpRic12"), Variant("")));
    });

    QString colonne;
    ignora([&] { colonne = personale(QStringLiteral("Help"), chiave, ""); });
    ignora([&] {
        // An account type without its own column setting falls back to the plain tipo+"Campi" one.
        if (conto && UtilGenerali::Vuoto(Variant(colonne), vbString, 1, false))
            colonne = personale(QStringLiteral("Help"), tipo + QStringLiteral("Campi"), "");
    });
    // A setting that starts with ",No," means no columns, so only prefissoCampi is passed.
    if (textEquals(colonne.left(4), u",No,"))
        colonne.clear();
    const QString campi = prefissoCampi + colonne;

    ignora([&] {
        aiuto.OggettoRicerca().ogComlin().ovLeggiPar(
            QStringLiteral("ForzaPassThrough"),
            Variant(textEquals(personale(QStringLiteral("Help"), tipo + QStringLiteral("SQLPass"), ""), u"S")));
    });
    // The decode's ok background is switched to the got-focus colour for the window and restored
    // after MostraAiuto.
    const int32_t colorePrima = aiuto.OggettoDecodifica().olColBackOk;
    aiuto.OggettoDecodifica().olColBackOk = glColBackGotFocus;
    // Margins are cleared before passaImmagini may set one, so a margin from an earlier article
    // lookup does not stay.
    for (const char *margine : {"MargSopra", "MargSotto", "MargSin", "MargDestra"})
        aiuto.OggettoRicerca().ogComlin().ovLeggiPar(QString::fromLatin1(margine), Variant(int16_t(0)));

    if (textEquals(tipo, u"Articolo")) {
        preparaImmagini();
        if (textEquals(gsImmaginiArticoli, u"S"))
            passaImmagini(aiuto);
    } else {
        ignora([&] { senzaImmagini(aiuto); });
    }
    ignora([] { NascondiForms(); });

    int16_t t = tasto;
    const Variant risultato = aiuto.MostraAiuto(tipo, codice, descrizione, t, QApplication::activeWindow(),
                                                formatoConto, scelto, opzione, campi, filtroCopia);
    aiuto.OggettoDecodifica().olColBackOk = colorePrima;
    // Pictures are switched off after every lookup, outside ignora, so a failure here reaches the
    // caller.
    senzaImmagini(aiuto);
    return risultato;
}
