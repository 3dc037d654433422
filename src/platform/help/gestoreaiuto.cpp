/*
 * Implements the help component: decodes of a code against a help type's master table, the lookup
 * window and the exchange-rate query. Both decode methods find the type through trovaTipoAiuto,
 * raise ClsPrepDecod through preparaDecodifica, then call cerca. cerca builds a Select on the
 * type's code fields, opens a snapshot and reads the description and the requested fields.
 * MostraAiuto reads the image settings, loads an ElencoAiuto and passes it to the window installed
 * by ImpostaFinestra. Every query goes through db(), so Inizializza must have supplied at least
 * one connection.
 */
#include "gestoreaiuto.h"

#include "connessionedb.h"
#include "dialetto.h"
#include "gestrecordset.h"
#include "utilgenerali.h"

#include <QVariant>

FinestraAiuto::~FinestraAiuto() = default;

namespace {

// The error number raised when a control has no usable "text" property.
constexpr int32_t kErrProprietaNonSupportata = 438;

AppError erroreTipo(const QString &tipo)
{
    return AppError(ErrNum::InvalidCall, QStringLiteral("Tipo di aiuto inesistente: ") + tipo, QStringLiteral("GestoreAiuto"));
}

// The field list with every name given an empty value (nothing found).
void svuotaCampi(Variant &listaCampi)
{
    // A field list that is not an array is left as it is.
    if (!listaCampi.isArray())
        return;
    // Each element, a field name on entry, becomes Empty, so the array keeps its length.
    VariantArray vuoti = listaCampi.toArray();
    for (Variant &v : vuoti.items)
        v = Variant();
    listaCampi = Variant(std::move(vuoti));
}

} // namespace

// A null control raises ObjectRequired. property() returns an invalid QVariant when the object has
// no such property, which is reported as 438.
QString TestoControllo(const QObject *controllo)
{
    if (!controllo)
        throw AppError::standard(ErrNum::ObjectRequired);
    const QVariant t = controllo->property("text");
    if (!t.isValid())
        throw AppError(kErrProprietaNonSupportata, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
    return t.toString();
}

void ImpostaTestoControllo(QObject *controllo, const QString &testo)
{
    if (!controllo)
        throw AppError::standard(ErrNum::ObjectRequired);
    // setProperty returns false for a name the class does not declare, after adding it as a
    // dynamic property. That case is reported as 438.
    if (!controllo->setProperty("text", testo))
        throw AppError(kErrProprietaNonSupportata, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"));
}

GestoreAiuto::GestoreAiuto(QObject *parent) : EventiAiuto(parent) {}

GestoreAiuto::~GestoreAiuto() = default;

// Only a weak reference is kept, so the object lives as long as some caller holds it. After the
// last holder releases it, the next call creates a new one.
std::shared_ptr<GestoreAiuto> GestoreAiuto::AiutoCondiviso()
{
    static std::weak_ptr<GestoreAiuto> condiviso;
    std::shared_ptr<GestoreAiuto> g = condiviso.lock();
    if (!g) {
        g = std::make_shared<GestoreAiuto>();
        condiviso = g;
    }
    return g;
}

void GestoreAiuto::Inizializza(QWidget *&frmPrincipale, std::shared_ptr<MenuClient> menuClient,
                               std::shared_ptr<ContestoAiuto> &contesto, std::shared_ptr<ConnessioneDb> dbAzienda,
                               const QString &nomeConn, std::shared_ptr<ConnessioneDb> dbDao, int32_t colNormale,
                               int32_t colErrore, const QString &parAiuto, const QString &formatData)
{
    m_contesto = contesto;
    Inizializza(ImpostazioniAiuto{frmPrincipale, std::move(menuClient), std::move(dbAzienda), nomeConn,
                                  std::move(dbDao), colNormale, colErrore, parAiuto, formatData});
}

void GestoreAiuto::Inizializza(ImpostazioniAiuto impostazioni)
{
    // An empty date format falls back to dd/mm/yyyy.
    if (impostazioni.formatData.isEmpty())
        impostazioni.formatData = QStringLiteral("dd/mm/yyyy");
    // The decode object's normal background colour comes from colNormale.
    m_decodifica.olColBackOk = impostazioni.colNormale;
    m_impostazioni = std::move(impostazioni);
    m_inizializzato = true;
}

ConnessioneDb &GestoreAiuto::db() const
{
    // The second opening of the database serves the same data: decodes use the first.
    const std::shared_ptr<ConnessioneDb> &db = m_impostazioni.connessione ? m_impostazioni.connessione : m_impostazioni.dao;
    // With neither connection given, every query raises ObjectNotSet.
    if (!db)
        throw AppError::standard(ErrNum::ObjectNotSet, QStringLiteral("GestoreAiuto"));
    return *db;
}

void GestoreAiuto::preparaDecodifica(const QString &tipo, QObject *controllo, const Variant &codice, const QString &filtro)
{
    Variant ritorno;
    // Raises ClsPrepDecod before each search. Whatever a handler writes into ritorno is ignored.
    emit ClsPrepDecod(QString(), tipo, controllo ? controllo->objectName() : QString(), codice, Variant(true),
                      Variant(filtro), ritorno);
}

bool GestoreAiuto::cerca(const TipoAiuto &tipo, const QString &codice, const QString &filtro, QString &descrizione,
                         Variant &listaCampi)
{
    const Dialetto &dialetto = db().DialettoDi(m_impostazioni.nomeConn);
    const QStringList valori = valoriCodice(tipo, codice);
    // Builds one equality per code field, joined by "and". Each value is the matching piece from
    // valoriCodice, rendered by SqlValore for the dialect; a field with no piece compares with
    // empty text. Example: table T with code fields A and B and pieces X and Y gives "Select *
    // from T where A = X and B = Y", with X and Y rendered by SqlValore.
    QString sql = QStringLiteral("Select * from ") + tipo.tabella + QStringLiteral(" where ");
    for (int i = 0; i < tipo.campiCodice.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(" and ");
        sql += tipo.campiCodice[i] + QStringLiteral(" = ") + UtilGenerali::SqlValore(Variant(valori.value(i)), 8, dialetto);
    }
    // The filter goes in parentheses so an "or" inside it cannot escape the code condition.
    if (!filtro.trimmed().isEmpty())
        sql += QStringLiteral(" and (") + filtro + QStringLiteral(")");

    GestRecordset rs;
    const QString alias = rs.Apri(db(), m_impostazioni.nomeConn, QStringLiteral("DecodAiuto"), sql, false, dbOpenSnapshot);
    // When no row is found, the description and the field list are left untouched.
    if (rs.NessunRecord(alias)) {
        rs.Chiudi(alias);
        return false;
    }
    descrizione = rs.LeggiCampo(alias, tipo.campoDescrizione).text();
    // Each field name is replaced by that field's value in the first row read.
    if (listaCampi.isArray()) {
        VariantArray valoriCampi = listaCampi.toArray();
        for (Variant &v : valoriCampi.items)
            v = rs.LeggiCampo(alias, v.text());
        listaCampi = Variant(std::move(valoriCampi));
    }
    rs.Chiudi(alias);
    return true;
}

// An unknown type raises, and database errors propagate. The search writes into a copy, so
// listaCampi receives values only on success and is emptied otherwise.
int16_t GestoreAiuto::Decodifica(const QString &tipo, QObject *codice, QObject *descrizione,
                                 const std::optional<Variant> &, int16_t, const QString &, int16_t, Variant &listaCampi,
                                 const QString &filtro)
{
    const TipoAiuto *t = trovaTipoAiuto(tipo);
    if (!t)
        throw erroreTipo(tipo);
    const QString testo = TestoControllo(codice).trimmed();
    preparaDecodifica(tipo, codice, Variant(testo), filtro);
    if (testo.isEmpty()) {
        svuotaCampi(listaCampi);
        ImpostaTestoControllo(descrizione, QString());
        return 0;
    }
    QString descr;
    Variant campi = listaCampi;
    if (cerca(*t, testo, filtro, descr, campi)) {
        listaCampi = campi;
        ImpostaTestoControllo(descrizione, descr);
        return -1;
    }
    svuotaCampi(listaCampi);
    ImpostaTestoControllo(descrizione, kInesistente);
    return 0;
}

// Clears the description and the kept error, and empties listaCampi before anything else while
// keeping the names in campi for cerca. Every outcome other than 0 therefore leaves an Empty list.
// An unknown type returns 1 with no kept error and no event. Only AppError is caught and kept;
// other exceptions propagate.
int16_t GestoreAiuto::DecodificaMuta(const QString &tipo, const Variant &codice, QString &descrizione,
                                     const std::optional<Variant> &, int16_t &, int16_t, int16_t, const QString &, int16_t,
                                     Variant &listaCampi, const QString &filtro)
{
    descrizione.clear();
    m_erroreLettura.reset();
    const TipoAiuto *t = trovaTipoAiuto(tipo);
    const QString testo = codice.text().trimmed();
    Variant campi = listaCampi;
    svuotaCampi(listaCampi);
    if (!t)
        return 1;
    preparaDecodifica(tipo, nullptr, codice, filtro);
    if (testo.isEmpty())
        return -1;
    try {
        QString descr;
        if (!cerca(*t, testo, filtro, descr, campi))
            return -1;
        descrizione = descr;
        listaCampi = campi;
        return 0;
    } catch (const AppError &e) {
        m_erroreLettura = e;
        return 1;
    }
}

// The type code is not used; the name and value are passed to ovLeggiPar.
void GestoreAiuto::ImpostaParametro(const QString &nome, int16_t, const Variant &valore)
{
    m_parametri.ovLeggiPar(nome, valore);
}

Variant GestoreAiuto::MostraAiuto(const QString &tipo, QObject *codice, QObject *descrizione, int16_t &tasto,
                                  QWidget *formAttiva, const std::optional<Variant> &, int16_t &scelto, int16_t,
                                  const QString &campi, const QString &filtro)
{
    const TipoAiuto *t = trovaTipoAiuto(tipo);
    if (!t)
        throw erroreTipo(tipo);
    if (!m_finestra)
        throw AppError(ErrNum::ObjectNotSet, QStringLiteral("Finestra di aiuto non disponibile"), QStringLiteral("GestoreAiuto"));

    ImmaginiAiuto immagini;
    const Variant mostra = m_parametri.ovLeggiPar(QStringLiteral("MostraImg"));
    // A blank MostraImg means no images.
    immagini.mostra = !mostra.isBlank() && mostra.toBool();
    const QString colonnaImmagine = immagini.mostra ? m_parametri.ovLeggiPar(QStringLiteral("NomeColImg")).text() : QString();
    if (immagini.mostra) {
        immagini.dove = m_parametri.ovLeggiPar(QStringLiteral("DoveMostraImg")).text();
        immagini.cartella = m_parametri.ovLeggiPar(QStringLiteral("DirImgArt")).text();
        immagini.rapporto = UtilGenerali::ValoreNumerico(m_parametri.ovLeggiPar(QStringLiteral("ImgRapVertOriz")));
        const Variant reali = m_parametri.ovLeggiPar(QStringLiteral("ImgDimReali"));
        // A blank ImgDimReali means the image is shown at its real size.
        immagini.dimReali = reali.isBlank() || reali.toBool();
        // The margin setting that gives the image's space depends on its side. It is read from the
        // search object's ogComlin and later turned into pixels by the window.
        const QString margine = immagini.dove == QLatin1String("A")   ? QStringLiteral("MargSopra")
                                : immagini.dove == QLatin1String("B") ? QStringLiteral("MargSotto")
                                : immagini.dove == QLatin1String("S") ? QStringLiteral("MargSin")
                                                                      : QStringLiteral("MargDestra");
        immagini.spazio = UtilGenerali::ValoreLong(m_ricerca.ogComlin().ovLeggiPar(margine));
    }

    ElencoAiuto elenco;
    const QStringList colonne = colonneDaElenco(campi);
    // ricarica captures elenco and the settings by reference, so it is valid only during this
    // call. The window's "Aggiorna" command reloads the list through it.
    auto ricarica = [&] { elenco.carica(db(), m_impostazioni.nomeConn, *t, colonne, filtro, colonnaImmagine); };
    ricarica();

    RichiestaRicerca richiesta;
    richiesta.elenco = &elenco;
    richiesta.ricarica = ricarica;
    richiesta.titolo = t->tipo;
    richiesta.testo = TestoControllo(codice).trimmed();
    richiesta.modo = modoDaTasto(tasto);
    richiesta.formAttiva = formAttiva;
    richiesta.immagini = immagini;

    const Variant retZero = m_ricerca.ovLeggiPar(QStringLiteral("RetZeroRec"));
    // With RetZeroRec set to 1 and a code typed, a first search that finds nothing returns 1
    // without opening the window.
    if (!richiesta.testo.isEmpty() && !retZero.isBlank() && retZero.toInteger() == 1
        && elenco.cerca(richiesta.testo, richiesta.modo).empty())
        return Variant(int16_t(1));

    const std::optional<int> riga = m_finestra->Scegli(richiesta);
    // The row is checked against the list's size. With no valid choice the controls and scelto are
    // left unchanged, and the result is still 0.
    if (riga && *riga >= 0 && *riga < elenco.righe()) {
        ImpostaTestoControllo(codice, elenco.codice(*riga));
        ImpostaTestoControllo(descrizione, elenco.descrizione(*riga));
        scelto = -1;
    }
    return Variant(int16_t(0));
}

Variant GestoreAiuto::LeggiCambio(const QString &moneta, const Variant &data, double &cambio, Date &dataCambio)
{
    // With a blank date, or no Cambi table, the result is False and no query is run.
    if (data.isBlank() || !db().Database(m_impostazioni.nomeConn).HaTabella(QStringLiteral("Cambi")))
        return Variant(false);
    const Dialetto &dialetto = db().DialettoDi(m_impostazioni.nomeConn);
    // The date's time part is dropped. Taking "top 1" in descending date order gives the latest
    // rate on or before that date.
    const QString sql = QStringLiteral("Select top 1 Cambio, Data from Cambi where Moneta = ")
                        + UtilGenerali::SqlValore(Variant(moneta), 8, dialetto) + QStringLiteral(" and Data <= ")
                        + UtilGenerali::SqlValore(Variant(data.toDate().dateOnly()), 7, dialetto)
                        + QStringLiteral(" order by Data desc");
    GestRecordset rs;
    const QString alias = rs.Apri(db(), m_impostazioni.nomeConn, QStringLiteral("CambioAiuto"), sql, false, dbOpenSnapshot);
    bool trovato = false;
    // A row whose Cambio is null counts as no rate. cambio and dataCambio are written only when a
    // rate is found.
    if (!rs.NessunRecord(alias) && !rs.ValoreCampo(alias, u"Cambio").isNull()) {
        cambio = rs.LeggiCampo(alias, u"Cambio").toDouble();
        dataCambio = rs.LeggiCampo(alias, u"Data").toDate();
        trovato = true;
    }
    rs.Chiudi(alias);
    return Variant(trovato);
}

void GestoreAiuto::ImpostaFinestra(std::unique_ptr<FinestraAiuto> finestra)
{
    // Any previously installed window is destroyed.
    m_finestra = std::move(finestra);
}
