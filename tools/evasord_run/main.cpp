// evasord_run: one fulfilment run of the real engine, with the program's own services, on a
// company database, without windows and without a user.
//
//   evasord_run [--db <database>] [options]
//
// The options and their descriptions are in opzionirun.cpp; --help prints them. Without
// --config the menu server's configuration is the demo company's (demo/servermenu.ini of the
// working folder, written by the demo script); a configuration that cannot be read stops the
// tool, which never goes on with parameters nobody chose. Without --db the company database is
// the one the configuration names to the program.
//
// Dates are written dd/mm/yyyy. The request is checked as the fulfilment dialog checks it
// (document types, dates and their ranges, article range, prefix) and refused with the dialog's
// message.
// Every dialog is answered by a fixed policy and written to standard error (dialoghirun.h).
// Exit code: 0 the run ended with "Elaborazione terminata" (the recovery with "Ripristino
// terminato") and no error; 3 it ended so after errors (orders refused or stopped, an error
// shown on the way) or after a lock answered "Esci"; 4 nothing to do ("Non ci sono Ordini vendita
// nell'intervallo"), nothing written; 1 the run did not end (refused, an error while closing, the
// database lost, a recovery that left something for another one); 2 a wrong command line (an
// unknown option, an option value that is not what it must be, a configuration that cannot be
// read or holds nothing usable) or a company database that did not open.
#include "aiutoditta.h"
#include "apperror.h"
#include "avviostrumento.h"
#include "connessionedb.h"
#include "contesto.h"
#include "datiditta.h"
#include "errori.h"
#include "dialoghirun.h"
#include "inprocessmenuclient.h"
#include "nomeditta.h"
#include "opzionirun.h"
#include "recupero.h"
#include "richiestarun.h"
#include "scevaordven.h"
#include "serverconfigfile.h"
#include "servizievasioneprogramma.h"
#include "utilgenerali.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kFinita = 0, kNonFinita = 1, kErroreAvvio = 2, kFinitaConErrori = 3, kNienteDaEvadere = 4;

// The run-time's "invalid file format", as for a configuration that is no text of sections.
constexpr int32_t kErrConfigurazione = 321;

// The demo company's configuration, as the demo script writes it beside the company.
const QString kConfigurazioneDemo = QStringLiteral("demo/servermenu.ini");

QString fileConfigurazione(const QCommandLineParser &p)
{
    return p.isSet(QStringLiteral("config")) ? p.value(QStringLiteral("config")) : kConfigurazioneDemo;
}

MenuConfig configurazione(const QCommandLineParser &p)
{
    const QString file = fileConfigurazione(p);
    if (!p.isSet(QStringLiteral("config")) && !QFileInfo::exists(file))
        throw AppError(ErrNum::FileNotFound, QStringLiteral("Manca --config <configurazione del server menu>: senza, si "
                                                            "usa quella della ditta dimostrativa, %1, che non c'è")
                                                 .arg(file));
    MenuConfig config = leggiFileServerMenu(file).config;
    // Every run reads the company's menu parameters: without any (an empty file, comments or
    // other sections alone) it would go on with defaults that nobody chose.
    const bool parametriMenu = std::any_of(config.parametri.cbegin(), config.parametri.cend(), [](const auto &voce) {
        return !voce.first.startsWith(QLatin1String("Personal."), Qt::CaseInsensitive);
    });
    if (!parametriMenu)
        throw AppError(kErrConfigurazione,
                       QStringLiteral("La configurazione %1 non contiene nulla di utilizzabile: nessun parametro di menu "
                                      "(sezione [ParametriMenu])")
                           .arg(file));
    // Without its financial year every date of a run would be outside it: the configuration is
    // not the company's.
    QStringList mancano;
    for (const char *chiave : {"Mag.AnnoCorr", "Mag.DataInizio", "Mag.DataFine"}) {
        if (!config.parametri.contains(QString::fromLatin1(chiave)))
            mancano << QString::fromLatin1(chiave);
    }
    if (!mancano.isEmpty())
        throw AppError(kErrConfigurazione,
                       QStringLiteral("La configurazione %1 non indica l'esercizio della ditta: mancano i parametri di "
                                      "menu %2 (sezione [ParametriMenu])")
                           .arg(file, mancano.join(QStringLiteral(", "))));
    if (p.isSet(QStringLiteral("utente")))
        config.utente = p.value(QStringLiteral("utente"));
    if (p.isSet(QStringLiteral("data-lavoro"))) {
        const Variant d = UtilGenerali::ValoreData(Variant(p.value(QStringLiteral("data-lavoro"))), true);
        if (!d.isDate())
            throw AppError(13, QStringLiteral("Data di lavoro errata: ") + p.value(QStringLiteral("data-lavoro")));
        config.dataLavoro = d.toDate();
    }
    return config;
}

std::optional<QString> opzione(const QCommandLineParser &p, const char *nome)
{
    const QString n = QString::fromLatin1(nome);
    return p.isSet(n) ? std::optional<QString>(p.value(n)) : std::nullopt;
}

// A value that is not what its option needs: the run does not start.
[[noreturn]] void valoreErrato(const char *nome, const QString &valore, const char *atteso)
{
    throw AppError(ErrNum::InvalidCall, QStringLiteral("Valore errato per --%1: %2 (%3)")
                                            .arg(QString::fromLatin1(nome), valore, QString::fromUtf8(atteso)));
}

// A date option as the dialog reads a date field; Null when not given.
Variant data(const QCommandLineParser &p, const char *nome)
{
    const std::optional<QString> testo = opzione(p, nome);
    if (!testo)
        return Variant::null();
    const Variant d = UtilGenerali::ValoreData(Variant(*testo), true);
    if (!d.isDate())
        valoreErrato(nome, *testo, "una data gg/mm/aaaa");
    return d;
}

// A whole number of digits, 0 when not given: a text that is none would drop its criterion.
int32_t intero(const QCommandLineParser &p, const char *nome)
{
    const std::optional<QString> testo = opzione(p, nome);
    if (!testo)
        return 0;
    static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,10}$"));
    const QString t = testo->trimmed();
    if (!cifre.match(t).hasMatch() || t.toLongLong() > std::numeric_limits<int32_t>::max())
        valoreErrato(nome, *testo, "un numero intero");
    return t.toInt();
}

// A rate: a plain decimal number above zero ("1,085" or "1.085").
double cambio(const QString &testo)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,15}([.,][0-9]{1,15})?$"));
    const QString t = testo.trimmed();
    double valore = 0;
    if (numero.match(t).hasMatch())
        valore = QString(t).replace(u',', u'.').toDouble();
    if (!(valore > 0))
        valoreErrato("cambio", testo, "MONETA=cambio, un numero maggiore di zero");
    return valore;
}

RichiestaRun richiesta(const QCommandLineParser &p)
{
    RichiestaRun r;
    if (const Variant d = data(p, "data"); d.isDate())
        r.dataEvasione = d.toDate();
    r.tipoOrdine = opzione(p, "tipo-ordine");
    r.tipoEvasione = opzione(p, "tipo-evasione");
    r.corrispettivo = p.isSet(QStringLiteral("corrispettivo"));
    r.soloASaldo = p.isSet(QStringLiteral("solo-a-saldo"));
    r.clienteDa = p.value(QStringLiteral("cliente-da"));
    r.clienteA = p.value(QStringLiteral("cliente-a"));
    r.articoloDa = p.value(QStringLiteral("articolo-da"));
    r.articoloA = p.value(QStringLiteral("articolo-a"));
    r.dataRifDa = data(p, "data-rif-da");
    r.dataRifA = data(p, "data-rif-a");
    r.moneta = p.value(QStringLiteral("moneta"));
    r.inDescrizione = p.value(QStringLiteral("in-descrizione"));
    r.numeroDa = intero(p, "numero-da");
    r.numeroA = intero(p, "numero-a");
    r.consegnaDa = data(p, "consegna-da");
    r.consegnaA = data(p, "consegna-a");
    if (const std::optional<QString> periodo = opzione(p, "periodo-iva")) {
        static const QRegularExpression meseAnno(QStringLiteral("^([0-9]{1,2})/([0-9]{4})$"));
        const QRegularExpressionMatch m = meseAnno.match(periodo->trimmed());
        const int mese = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (mese < 1 || mese > 12 || m.captured(2).toInt() < 1)
            valoreErrato("periodo-iva", *periodo, "MM/AAAA, il mese da 1 a 12");
        r.meseIva = static_cast<int16_t>(mese);
        r.annoIva = static_cast<int16_t>(m.captured(2).toInt());
    }
    r.prefisso = opzione(p, "prefisso");
    r.raggruppa = p.value(QStringLiteral("raggruppa")).trimmed().toUpper();
    if (!r.raggruppa.isEmpty() && !QStringList{"N", "S", "O", "C"}.contains(r.raggruppa))
        valoreErrato("raggruppa", p.value(QStringLiteral("raggruppa")), "N, S, O o C");
    for (const QString &c : p.values(QStringLiteral("cambio"))) {
        const qsizetype uguale = c.indexOf(QLatin1Char('='));
        if (uguale <= 0)
            valoreErrato("cambio", c, "MONETA=cambio, un numero maggiore di zero");
        r.cambi[c.left(uguale)] = cambio(c.mid(uguale + 1));
    }
    return r;
}

// The company database: --db, else the one the configuration names, as the menu names it to the
// program (NomeDBAzie, with ConnectDBAzie).
std::pair<QString, QString> databaseDitta(const QCommandLineParser &p, const MenuConfig &config)
{
    if (p.isSet(QStringLiteral("db")))
        return {p.value(QStringLiteral("db")), QString()};
    const auto parametro = [&](const QString &chiave) {
        const auto it = config.parametri.find(chiave);
        return it == config.parametri.end() ? QString() : it->second.text();
    };
    const QString nome = parametro(QStringLiteral("NomeDBAzie"));
    if (nome.trimmed().isEmpty())
        throw AppError(kErrConfigurazione,
                       QStringLiteral("Manca --db <database della ditta>, e la configurazione %1 non nomina il database "
                                      "della ditta (parametro di menu NomeDBAzie)")
                           .arg(fileConfigurazione(p)));
    return {nome, parametro(QStringLiteral("ConnectDBAzie"))};
}

// The company database opened as the program opens it, with the company's settings and the
// help component (codes and rates) bound to it.
void apriDitta(const QString &nome, const QString &connetti)
{
    auto conn = std::make_shared<ConnessioneDb>();
    gsNomeConn = apriDatabaseDitta(*conn, nome, connetti);
    gsNomeDBAzie = nome;
    gsConnectDBAzie = connetti;
    ggDbAzienda = conn;
    UtilGenerali::ImpostaAreaDiLavoro(conn.get());
    InizProgramma();
    LegaAiutoAllaDitta();
}

// The recovery, or the request checked and the run: the runner's exit code.
int avvia(const QCommandLineParser &p, const RichiestaRun &r, scEvaOrdVen &eva, DialoghiRun &dialoghiRun)
{
    int esito = kNonFinita;
    if (p.isSet(QStringLiteral("recupera"))) {
        // the request as given, for a run that saved none
        PreparaRichiesta(r, eva);
        ImpostaGiornaleRipristino(giornale);
        switch (RecuperaEvasione(eva, p.isSet(QStringLiteral("forza")))) {
        case EsitoRipristino::Completo:
            esito = dialoghiRun.erroreMostrato() ? kFinitaConErrori : kFinita;
            break;
        case EsitoRipristino::ConErrori:
            esito = kFinitaConErrori;
            break;
        case EsitoRipristino::Fallito:
            esito = kNonFinita;
            break;
        }
    } else if (const std::optional<QString> rifiuto = PreparaRichiesta(r, eva)) {
        frmMsgCom::msgCom(*rifiuto, QStringLiteral("&Ok"));
    } else {
        eva.LanciaEvasioneOrdVen(false);
        if (dialoghiRun.mostrato(QStringLiteral("Elaborazione terminata")))
            esito = eva.miNumErrori > 0 || dialoghiRun.uscitoDaBlocco() || dialoghiRun.erroreMostrato() ? kFinitaConErrori
                                                                                                          : kFinita;
        else if (dialoghiRun.mostrato(QStringLiteral("Non ci sono Ordini vendita nell'intervallo")) &&
                 !dialoghiRun.erroreMostrato() && eva.miNumErrori == 0)
            esito = kNienteDaEvadere;
    }
    return esito;
}

// A database error where the run's own stages do not report it (the request's checks and its
// rates read the company before the run starts): said as the run says it, once, in one line
// with the database's words, the database lost as the run says it.
void erroreFuoriDalRun(scEvaOrdVen &eva, const AppError &e)
{
    if (eva.DatabasePerso())
        return;
    if (eva.msFase.isEmpty())
        eva.msFase = QStringLiteral("Preparazione della richiesta");
    eva.AccodaErroreEva(e.number(), e.description());
    frmMsgCom::msgCom(eva.msErrori, QStringLiteral("&Ok"));
}

int esegui(const QCommandLineParser &p, DialoghiRun &dialoghiRun)
{
    const MenuConfig config = configurazione(p);
    const auto [database, connetti] = databaseDitta(p, config);
    ggMenuClient = std::make_shared<InProcessMenuClient>(config);
    const QString programma = p.isSet(QStringLiteral("programma")) ? p.value(QStringLiteral("programma"))
                                                                    : QStringLiteral("EVAORD");
    const qsizetype spazio = programma.indexOf(QLatin1Char(' '));
    gsProgramma = spazio < 0 ? programma : programma.left(spazio);
    gsProgrammaPar = spazio < 0 ? QString() : programma.mid(spazio + 1);
    // A wrong option ends here, before the company is touched.
    const RichiestaRun r = richiesta(p);
    try {
        apriDitta(database, connetti);
    } catch (const AppError &e) {
        giornale(QStringLiteral("errore"), QStringLiteral("Errore(%1): %2").arg(e.number()).arg(e.description()));
        return kErroreAvvio;
    }

    ServiziEvasioneProgramma servizi;
    ImpostaServiziEvasione(&servizi);
    scEvaOrdVen eva;
    int esito = kNonFinita;
    try {
        esito = avvia(p, r, eva, dialoghiRun);
    } catch (const AppError &e) {
        erroreFuoriDalRun(eva, e);
        esito = kNonFinita;
    }
    ImpostaServiziEvasione(nullptr);
    return esito;
}

} // namespace

int main(int argc, char *argv[])
{
    preparaCartellaRuntime();
    // no windows: every dialog goes to the journal
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("evasord_run"));

    QCommandLineParser p;
    PreparaOpzioni(p);
    if (const std::optional<QString> errore = LeggiOpzioni(p, QApplication::arguments())) {
        giornale(QStringLiteral("errore"), *errore + QStringLiteral(" (evasord_run --help per le opzioni)"));
        return kErroreAvvio;
    }
    if (p.isSet(QStringLiteral("help"))) {
        std::fputs(qUtf8Printable(AiutoRun()), stdout);
        return kFinita;
    }
    if (p.isSet(QStringLiteral("forza")) && !p.isSet(QStringLiteral("recupera"))) {
        giornale(QStringLiteral("errore"), QStringLiteral("L'opzione --forza vale solo con --recupera"));
        return kErroreAvvio;
    }
    // an empty name names no database, not the server's default one
    if (p.isSet(QStringLiteral("db")) && p.value(QStringLiteral("db")).trimmed().isEmpty()) {
        giornale(QStringLiteral("errore"), kMancaDatabaseDitta + QStringLiteral(" (--db vuoto)"));
        return kErroreAvvio;
    }

    auto dialoghiRun = std::make_unique<DialoghiRun>();
    DialoghiRun &d = *dialoghiRun;
    impostaDialoghi(std::move(dialoghiRun));
    int esito = kErroreAvvio;
    try {
        esito = esegui(p, d);
    } catch (const AppError &e) {
        giornale(QStringLiteral("errore"), QStringLiteral("Errore(%1): %2").arg(e.number()).arg(e.description()));
    }
    azzeraContesto();
    giornale(QStringLiteral("esito"), QString::number(esito));
    return esito;
}
