/*
 * Prepares and runs the program under test from a temporary folder that holds the company database
 * (a new SQLite file, or the database of a ScratchDb), the demo configuration and the dialog
 * journal. The constructors build the folder and load the menu server's configuration into
 * m_config; the setters add to m_config and m_ambiente. avvia then builds the MenuServerControl
 * from them and starts the program. The waits and chiamate go through m_menu, so they need avvia
 * to have run first; dialoghi only reads the journal file the program writes.
 */
#include "programmadiprova.h"

#include "apperror.h"
#include "contestodiprova.h"
#include "democonfig.h"
#include "dialoghigiornale.h"
#include "scratchdb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QUuid>
#include <algorithm>

namespace {

void creaDitta(const QString &percorso, const suite::FixtureOptions &opzioni)
{
    // A UUID makes the connection name unique, so fixtures never share one of Qt's named
    // connections. The handle lives inside the braces so it is gone before removeDatabase, which
    // Qt wants called with no handle still open.
    const QString nome = QStringLiteral("programmadiprova_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(percorso);
        if (!db.open())
            throw AppError(ErrNum::InvalidCall, QStringLiteral("Ditta di prova non creata: ") + percorso);
        suite::buildCompany(db, opzioni);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace

suite::FixtureOptions ProgrammaDiProva::opzioniPiccole()
{
    suite::FixtureOptions o;
    o.orders = 3;
    return o;
}

ProgrammaDiProva::ProgrammaDiProva(const QString &programma, suite::FixtureOptions ditta)
    : m_dir(std::make_unique<QTemporaryDir>())
{
    // database() already uses m_dir, which is made in the initializer. m_programma must be set
    // before scriviConfigurazione reads it.
    creaDitta(database(), ditta);
    m_programma = programma;
    scriviConfigurazione(ditta.year);
}

ProgrammaDiProva::ProgrammaDiProva(const QString &programma, const ScratchDb &db, int16_t anno)
    : m_dir(std::make_unique<QTemporaryDir>()), m_programma(programma), m_db(&db)
{
    scriviConfigurazione(anno);
}

void ProgrammaDiProva::scriviConfigurazione(int16_t anno)
{
    ConfigurazioneDemo c;
    c.cartella = m_dir->path();
    c.programma = m_programma;
    // With a scratch database the demo is written naming ditta.db in the folder. The real name
    // from database() then goes into the menu parameter NomeDBAzie.
    c.database = m_db ? m_dir->filePath(QStringLiteral("ditta.db")) : database();
    c.anno = anno;
    const FileDemo f = scriviConfigurazioneDemo(c);
    m_config = MenuServerControl::loadConfig(f.serverMenu);
    if (m_db)
        m_config.parametri[QStringLiteral("NomeDBAzie")] = Variant(database());
}

void ProgrammaDiProva::scriviDitta(const std::function<void(QSqlDatabase &)> &scrivi)
{
    const QString nome = QStringLiteral("programmadiprova_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase d;
        if (m_db) {
            // The scratch database opens its own connection under this name; the SQLite branch
            // below works like creaDitta.
            d = m_db->open(nome);
        } else {
            d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            d.setDatabaseName(database());
            if (!d.open())
                throw AppError(ErrNum::InvalidCall, QStringLiteral("Ditta di prova non aperta: ") + database());
        }
        scrivi(d);
        d.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

ProgrammaDiProva::~ProgrammaDiProva() = default;

QString ProgrammaDiProva::cartella() const
{
    return m_dir->path();
}

QString ProgrammaDiProva::database() const
{
    if (m_db)
        return nomeDbAzienda(*m_db);
    return m_dir->filePath(QStringLiteral("ditta.db"));
}

QString ProgrammaDiProva::suiteIni() const
{
    return m_dir->filePath(QStringLiteral("suite.ini"));
}

void ProgrammaDiProva::parametroMenu(const QString &chiave, const Variant &valore)
{
    m_config.parametri[chiave] = valore;
}

void ProgrammaDiProva::parametroPersonale(const QString &sezione, const QString &nome, const Variant &valore)
{
    m_config.impostaPersonale(sezione, nome, valore);
}

void ProgrammaDiProva::ambiente(const QString &nome, const QString &valore)
{
    m_ambiente.emplace_back(nome, valore);
}

void ProgrammaDiProva::avvia(bool rifiutaConnessioni)
{
    // The server takes a copy of m_config as it stands now, so changes made through config() after
    // this line do not reach it. Refusal is set before m_prepara and before the start, so the
    // program's first connection already meets it.
    m_menu = std::make_unique<MenuServerControl>(m_config);
    if (rifiutaConnessioni)
        m_menu->refuseConnections(true);
    if (m_prepara)
        m_prepara(*m_menu);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // headless, unless the one running the tests wants to look at the windows (a screen shot)
    const QString schermo = qEnvironmentVariable("EVASORD_PROVA_QPA");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), schermo.isEmpty() ? QStringLiteral("offscreen") : schermo);
    env.insert(QStringLiteral("EVASORD_GIORNALE_DIALOGHI"), giornaleDialoghi());
    // The answers go as one comma list: {"1", "aperta"} becomes "1,aperta".
    env.insert(QStringLiteral("EVASORD_RISPOSTE_DIALOGHI"), m_risposte.join(u','));
    // no install ini of the machine running the tests
    env.insert(QStringLiteral("SUITE_INST_INI"), m_dir->filePath(QStringLiteral("SuiteInst.ini")));
    // The test's own variables are added last, so any of them overrides those set above, for
    // example QT_QPA_PLATFORM.
    for (const auto &[nome, valore] : m_ambiente)
        env.insert(nome, valore);
    m_menu->startProgram(env);
}

QString ProgrammaDiProva::giornaleDialoghi() const
{
    return m_dir->filePath(QStringLiteral("dialoghi.jsonl"));
}

bool ProgrammaDiProva::attendiAvvio(int ms)
{
    bool avviato = false;
    MenuServerControl::waitFor(
        [&] {
            const QStringList righe = m_menu->journalLines();
            // Each poll rescans every journal line. A program that has ended stops the wait early,
            // with avviato still false.
            avviato = std::any_of(righe.begin(), righe.end(),
                                  [](const QString &r) { return r.contains(QStringLiteral("DisabTermVisPrz")); });
            return avviato || !m_menu->programRunning();
        },
        ms);
    return avviato;
}

bool ProgrammaDiProva::attendiDialogoAperto()
{
    const QString aperto = giornaleDialoghi() + QLatin1String(kDialogoApertoSuffisso);
    // The program creates this file when the dialog is up. The file is checked again after the
    // wait because the wait also ends when the program has gone.
    MenuServerControl::waitFor([&] { return QFile::exists(aperto) || !m_menu->programRunning(); });
    return QFile::exists(aperto);
}

void ProgrammaDiProva::chiudiDialogo()
{
    QFile chiudi(giornaleDialoghi() + QLatin1String(kChiudiDialogoSuffisso));
    // Creating the empty file is the whole signal; the QFile closes it when it goes out of scope.
    if (!chiudi.open(QIODevice::WriteOnly))
        throw AppError(ErrNum::InvalidCall, QStringLiteral("Impossibile scrivere ") + chiudi.fileName());
}

std::optional<int> ProgrammaDiProva::attendiFine(int ms)
{
    return m_menu->waitForProgramExit(ms);
}

QList<DialogoMostrato> ProgrammaDiProva::dialoghi() const
{
    QList<DialogoMostrato> out;
    QFile f(giornaleDialoghi());
    // No file yet means no dialog was shown, so the list is empty.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &riga : f.readAll().split('\n')) {
        if (riga.trimmed().isEmpty())
            continue;
        // A line that is not a JSON object yields an empty object, and so a record with empty
        // fields rather than an error.
        const QJsonObject o = QJsonDocument::fromJson(riga).object();
        DialogoMostrato d;
        d.tipo = o.value("tipo").toString();
        d.titolo = o.value("titolo").toString();
        d.testo = o.value("testo").toString();
        for (const QJsonValue &p : o.value("pulsanti").toArray())
            d.pulsanti << p.toString();
        d.risposta = o.value("risposta").toString();
        out << d;
    }
    return out;
}

QStringList ProgrammaDiProva::testiDialoghi() const
{
    QStringList out;
    for (const DialogoMostrato &d : dialoghi())
        out << d.testo;
    return out;
}

QStringList ProgrammaDiProva::chiamate() const
{
    // Needs avvia to have run, since m_menu is null before it.
    return m_menu->calls();
}
