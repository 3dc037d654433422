// A run that died is recovered as it was, whatever the user ran since: a run of the user of
// another year, kind of document or menu entry is refused while the dead run waits for the
// recovery (and while another run or a recovery of the user is going), so the request the
// recovery reads is the dead run's; a recovery started from another menu entry or in the next
// year completes the dead run's documents with their totals, numbered without a hole. A
// workstation cloned from another (the same machine id) is told apart by its host name.
#include "attese.h"
#include "companyfixture.h"
#include "configurazionerun.h"
#include "invarianti.h"
#include "processi.h"
#include "provacrash.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

namespace {

const QString kAltraVoce = QStringLiteral("EVAORD 2");
const QString kTenuto = QStringLiteral("SELECT Tipo, Anno, NumReg, Utente, Stato FROM LockGest WHERE Tipo <> 'R'"
                                       " ORDER BY Tipo, Anno, NumReg");

class RipresaFedele : public ProvaCrashDitta {
protected:

    // What an undisturbed run of every order into `tipo` gives.
    QStringList indisturbata(const QString &tipo)
    {
        return ProvaCrash::indisturbata(tipo, {}, [&](const QSqlDatabase &q) { return documentiConTotali(q, tipo); });
    }

    // What the user's runs hold, registered, saved and staged: a refused run changes none of it.
    QStringList tenuto() const
    {
        return lasciatoAlRipristino(m_q) + documentiConTotali(m_q, QStringLiteral("DDT")) +
               documentiConTotali(m_q, QStringLiteral("FAT"));
    }

    // The run of every order into `tipo`, held at the first new row of `tabella` meeting
    // `condizione`; with `uccidi` killed there.
    std::unique_ptr<QProcess> tenuta(const QString &tipo, const QString &tabella, const QString &condizione,
                                     QStringList altri = {})
    {
        stallo(m_q, tabella, condizione);
        auto run = avvia(argomenti(*m_db, tipo, altri));
        EXPECT_TRUE(stalloRaggiunto(*m_db, m_q, *run)) << fine(*run).giornale.toStdString();
        return run;
    }
    void uccisa(const QString &tipo, const QString &tabella, const QString &condizione)
    {
        stallo(m_q, tabella, condizione);
        const auto run = avvia(argomenti(*m_db, tipo));
        ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, tabella)) << fine(*run).giornale.toStdString();
        EXPECT_EQ(m_prima->violazioni(m_q), QStringList{}) << "dopo l'uccisione";
    }

    // The rest of the orders run, then everything as an undisturbed run leaves it.
    void comeIndisturbata(const QString &tipo, const QStringList &attesi)
    {
        const Esito resto = esegui(argomenti(*m_db, tipo));
        EXPECT_TRUE(resto.codice == 0 || resto.codice == 4) << resto.giornale.toStdString();
        EXPECT_EQ(documentiConTotali(m_q, tipo), attesi);
        EXPECT_EQ(m_prima->violazioni(m_q) + violazioniRiferimenti(m_q), QStringList{}) << "alla fine";
        EXPECT_EQ(ordiniAperti(m_q), 0);
        for (const char *tabella : {"LockGest", "DocDaElab", "AppoggioTemp"})
            EXPECT_EQ(righe(m_q, QStringLiteral("SELECT * FROM ") + QLatin1String(tabella)), 0) << tabella;
        integrita(m_q, GetParam());
    }
};

// The whole line of a message of evasord_run's journal, with its buttons.
bool riga(const Esito &e, const QString &modello)
{
    return QRegularExpression(QStringLiteral("(^|\\n)\\[msgCom\\] ") + modello + QStringLiteral(" \\{Ok\\} => 1(\\n|$)"))
        .match(e.giornale)
        .hasMatch();
}

QString esatto(const QString &testo) { return QRegularExpression::escape(testo); }

// "il 13/12/2026 alle 10:02": a start the test does not know to the minute.
const QString kQuando = QStringLiteral("il \\d\\d/\\d\\d/\\d{4} alle \\d\\d:\\d\\d");

// A run killed in the middle (inside an order's lines, or between a new document's header and
// its registration); then the user works on: a run of the next year, of the other kind of
// document, from another menu entry, a cash sale. Each is refused, naming the dead run, and
// changes nothing; the recovery, from another menu entry and in the next year, completes the dead
// run's documents with their totals and numbers them without a hole, as an undisturbed run. The
// same when the dead run's request was saved by the version before this one, which did not name
// the run's menu entry, workstation and start (a user who updated the program before the
// recovery): the documents the run registered say its entry, its mark its workstation and start.
TEST_P(RipresaFedele, ADeadRunIsRecoveredAsItWasWhateverTheUserRanSince)
{
    struct Caso {
        const char *tipo, *altro;
        const char *tabella; // where the run is killed
        int ordine;          // in the lines of this open order (0-based), else (-1) at its first registration
        const char *voceRipristino;
        bool richiestaVecchia; // the request as the previous version saved it
    };
    for (const Caso c : {Caso{"DDT", "FAT", "DdtDett", 2, "EVAORD 2", false}, Caso{"FAT", "DDT", "FatDett", 2, "EVAORD", false},
                         Caso{"FAT", "DDT", "DocDaElab", -1, "EVAORD 2", false},
                         Caso{"FAT", "DDT", "FatDett", 3, "EVAORD 2", true}, Caso{"DDT", "FAT", "DdtDett", 3, "EVAORD 2", true}}) {
        const QString tipo = QString::fromLatin1(c.tipo);
        const bool nelleRighe = c.ordine >= 0;
        SCOPED_TRACE(QStringLiteral("%1 ucciso in %2%3")
                         .arg(tipo, QString::fromLatin1(c.tabella), c.richiestaVecchia ? ", richiesta della versione precedente" : "")
                         .toStdString());
        const QStringList attesi = indisturbata(tipo);
        if (!ditta())
            return;
        uccisa(tipo, QString::fromLatin1(c.tabella),
               nelleRighe ? QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, static_cast<size_t>(c.ordine))
                          : QStringLiteral("NEW.NumReg = 1"));
        if (c.richiestaVecchia)
            richiestaDellaVersionePrecedente(m_q);
        const QStringList prima = tenuto();
        const QString morta = QStringLiteral("Risultano delle elaborazioni interrotte: l'evasione ordini dell'utente mario in ") +
                              tipo + QStringLiteral(" dell'anno 2024, lanciata dalla voce di menu EVAORD sulla postazione ") +
                              QSysInfo::machineHostName() + QLatin1Char(' ');
        const QString rifiuto = (nelleRighe ? esatto(QStringLiteral("(DocDaElab) ")) : QString()) + esatto(morta) + kQuando +
                                esatto(QStringLiteral(", non \u00e8 terminata. Lanciare il programma di ripristino."));
        const QList<QStringList> intermezzi{
            argomenti(*m_db, tipo, {}, kDataAnnoDopo), argomenti(*m_db, QString::fromLatin1(c.altro)),
            argomenti(*m_db, tipo, {"--programma", kAltraVoce}), argomenti(*m_db, tipo, {"--corrispettivo"}, kDataAnnoDopo),
            argomenti(*m_db, tipo, {"--raggruppa", "N"})};
        for (const QStringList &args : intermezzi) {
            SCOPED_TRACE(args.mid(2).join(u' ').toStdString());
            const Esito rifiutata = esegui(args);
            EXPECT_EQ(rifiutata.codice, 1) << rifiutata.giornale.toStdString();
            EXPECT_TRUE(riga(rifiutata, rifiuto)) << rifiutata.giornale.toStdString();
            EXPECT_EQ(tenuto(), prima);
        }

        const Esito recupero = esegui(argomenti(*m_db, tipo, {"--recupera", "--programma", QString::fromLatin1(c.voceRipristino)},
                                                kDataAnnoDopo));
        EXPECT_EQ(recupero.codice, 0) << recupero.giornale.toStdString();
        EXPECT_TRUE(riga(recupero, QStringLiteral("Ripristino terminato"))) << recupero.giornale.toStdString();
        // every document of the dead run closed, with its totals, in its year
        EXPECT_EQ(testi(m_q, QStringLiteral("SELECT Anno, NumRif FROM %1 WHERE TotDocum IS NULL OR Anno <> 2024")
                                 .arg(tipo == QLatin1String("FAT") ? "FatTest" : "DdtTest")),
                  QStringList{});
        // nothing left for a recovery from the run's own entry
        const QStringList recuperato = tenuto();
        const Esito secondo = esegui(argomenti(*m_db, tipo, {"--recupera"}));
        EXPECT_EQ(secondo.codice, 0) << secondo.giornale.toStdString();
        EXPECT_EQ(tenuto(), recuperato);
        comeIndisturbata(tipo, attesi);
        if (HasFailure()) {
            std::cout << "ripristino:\n" << recupero.giornale.toStdString() << "\n";
            return;
        }
    }
}

// A recovery by a user with nothing of theirs to recover says so, and touches nothing: also when
// another user's run waits for its own recovery, which it leaves to that user.
TEST_P(RipresaFedele, ARecoveryWithNothingOfTheUsersToRecoverSaysSo)
{
    const QStringList attesi = indisturbata(QStringLiteral("DDT"));
    if (!ditta())
        return;
    const auto niente = [](const char *utente) {
        return esatto(QStringLiteral("Non risultano evasioni ordini interrotte dell'utente %1: non c'\u00e8 nulla da "
                                     "ripristinare.")
                          .arg(QLatin1String(utente)));
    };
    uccisa(QStringLiteral("DDT"), QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, 2));
    const QStringList prima = tenuto();
    const Esito altro = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera", "--utente", "luigi"}));
    EXPECT_EQ(altro.codice, 0) << altro.giornale.toStdString();
    EXPECT_TRUE(riga(altro, niente("luigi"))) << altro.giornale.toStdString();
    EXPECT_FALSE(altro.giornale.contains(QStringLiteral("Ripristino terminato"))) << altro.giornale.toStdString();
    EXPECT_EQ(tenuto(), prima);

    const Esito proprio = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera"}));
    EXPECT_EQ(proprio.codice, 0) << proprio.giornale.toStdString();
    EXPECT_TRUE(riga(proprio, QStringLiteral("Ripristino terminato"))) << proprio.giornale.toStdString();
    const Esito dopo = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera"}));
    EXPECT_EQ(dopo.codice, 0) << dopo.giornale.toStdString();
    EXPECT_TRUE(riga(dopo, niente("mario"))) << dopo.giornale.toStdString();
    comeIndisturbata(QStringLiteral("DDT"), attesi);
}

// A live run of the user, and the same user at another menu entry: a run of any kind, a cash
// sale, a recovery, each refused naming where the live run is, the live run's saved request
// untouched, no message sending the user to the recovery. Once the live run died, its recovery
// finishes it as an undisturbed run.
TEST_P(RipresaFedele, NoRunOfTheUserStartsBesideALiveOneFromAnyMenuEntry)
{
    const QStringList attesi = indisturbata(QStringLiteral("DDT"));
    if (!ditta())
        return;
    const auto run = tenuta(QStringLiteral("DDT"), QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, 2));
    const QStringList prima = tenuto();
    const QString dove = esatto(QStringLiteral("un'evasione ordini dell'utente mario \u00e8 in corso sulla postazione ") +
                                QSysInfo::machineHostName() + QStringLiteral(" (avviata ")) +
                         kQuando + esatto(QStringLiteral(")"));
    for (const QStringList &altri : {QStringList{"--programma", kAltraVoce}, QStringList{"--programma", "EVAORD 3", "--corrispettivo"},
                                     QStringList{"--tipo-evasione", "FAT", "--programma", kAltraVoce}}) {
        SCOPED_TRACE(altri.join(u' ').toStdString());
        const Esito e = esegui(argomenti(*m_db, QStringLiteral("DDT"), altri));
        EXPECT_EQ(e.codice, 1) << e.giornale.toStdString();
        EXPECT_TRUE(riga(e, QStringLiteral("Un") + dove.mid(2) +
                                esatto(QStringLiteral(": attendere che termini prima di lanciarne un'altra."))))
            << e.giornale.toStdString();
        EXPECT_FALSE(e.giornale.contains(QStringLiteral("ripristino"))) << e.giornale.toStdString();
        EXPECT_EQ(tenuto(), prima);
    }
    const Esito recupero = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera", "--programma", kAltraVoce}));
    EXPECT_EQ(recupero.codice, 1) << recupero.giornale.toStdString();
    EXPECT_TRUE(riga(recupero, esatto(QStringLiteral("Ripristino non eseguito: un'evasione ordini dell'utente mario \u00e8 ancora in "
                                                     "corso sulla postazione ") +
                                      QSysInfo::machineHostName() + QStringLiteral(" (avviata ")) +
                                   kQuando + esatto(QStringLiteral("). Lanciare il ripristino quando sar\u00e0 terminata."))))
        << recupero.giornale.toStdString();
    EXPECT_EQ(tenuto(), prima);

    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett")));
    EXPECT_EQ(esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera", "--programma", kAltraVoce})).codice, 0);
    comeIndisturbata(QStringLiteral("DDT"), attesi);
}

// Runs of one user started together from several menu entries: one runs, every other is refused
// by it or finds nothing left; none meets another's saved request.
TEST_P(RipresaFedele, RunsOfOneUserStartedTogetherFromSeveralEntriesRunOneAtATime)
{
    const QStringList attesi = indisturbata(QStringLiteral("DDT"));
    if (!ditta())
        return;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const char *voce : {"EVAORD", "EVAORD 2", "EVAORD 3", "EVAORD 4"})
        runs.push_back(avvia(argomenti(*m_db, QStringLiteral("DDT"), {"--programma", QString::fromLatin1(voce)})));
    int finite = 0;
    for (auto &run : runs) {
        const Esito e = fine(*run);
        SCOPED_TRACE(e.giornale.toStdString());
        EXPECT_TRUE(e.codice == 0 || e.codice == 4 ||
                    (e.codice == 1 && e.giornale.contains(QStringLiteral(": attendere che termini prima di lanciarne un'altra."))))
            << e.codice;
        EXPECT_FALSE(e.giornale.contains(QStringLiteral("UNIQUE")));
        EXPECT_FALSE(e.giornale.contains(QStringLiteral("Elaborazione interrotta")));
        finite += e.codice == 0 ? 1 : 0;
    }
    EXPECT_GE(finite, 1);
    comeIndisturbata(QStringLiteral("DDT"), attesi);
}

// A recovery at work (held inside a line it writes) and a run of the user from another menu
// entry: the run is refused, naming the recovery; the recovery's work is its own to finish.
TEST_P(RipresaFedele, NoRunStartsWhileARecoveryOfTheUserWorks)
{
    const QStringList attesi = indisturbata(QStringLiteral("DDT"));
    if (!ditta())
        return;
    const QString terzo = QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, 2);
    uccisa(QStringLiteral("DDT"), QStringLiteral("DdtDett"), terzo);
    stallo(m_q, QStringLiteral("DdtDett"), terzo);
    const auto recupero = avvia(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera"}));
    ASSERT_TRUE(stalloRaggiunto(*m_db, m_q, *recupero)) << fine(*recupero).giornale.toStdString();
    const QStringList prima = tenuto();
    for (const QStringList &altri : {QStringList{"--programma", kAltraVoce}, QStringList{"--recupera", "--programma", kAltraVoce}}) {
        const Esito e = esegui(argomenti(*m_db, QStringLiteral("DDT"), altri));
        EXPECT_EQ(e.codice, 1) << e.giornale.toStdString();
        EXPECT_TRUE(e.giornale.contains(QStringLiteral("un ripristino dell'evasione ordini dell'utente mario \u00e8 ") +
                                        (altri.contains(QStringLiteral("--recupera")) ? QStringLiteral("ancora in corso")
                                                                                      : QStringLiteral("in corso")) +
                                        QStringLiteral(" sulla postazione ") + QSysInfo::machineHostName() +
                                        QStringLiteral(" (avviato il ")) ||
                    e.giornale.contains(QStringLiteral("Un ripristino dell'evasione ordini dell'utente mario \u00e8 in corso "
                                                       "sulla postazione ")))
            << e.giornale.toStdString();
        EXPECT_EQ(tenuto(), prima);
    }
    const Esito run = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--programma", kAltraVoce}));
    EXPECT_TRUE(riga(run, esatto(QStringLiteral("Un ripristino dell'evasione ordini dell'utente mario \u00e8 in corso sulla "
                                                "postazione ") +
                                 QSysInfo::machineHostName() + QStringLiteral(" (avviato ")) +
                              kQuando + esatto(QStringLiteral("): attendere che termini prima di lanciare un'evasione."))))
        << run.giornale.toStdString();

    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *recupero, QStringLiteral("DdtDett")));
    const Esito ripreso = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera"}));
    EXPECT_EQ(ripreso.codice, 0) << ripreso.giornale.toStdString();
    comeIndisturbata(QStringLiteral("DDT"), attesi);
}

// A workstation cloned from the image of another (the same machine id, another host name): its
// live run is not one of this machine's processes. The recovery here does not take it over: on
// PostgreSQL the run's server session says it is alive; on a shared SQLite file the user is asked.
TEST_P(RipresaFedele, AWorkstationClonedFromAnotherIsToldByItsHostName)
{
    if (!ditta())
        return;
    stallo(m_q, QStringLiteral("DdtDett"), QStringLiteral("NEW.NumRifProv = ") + ordineAperto(m_q, 2));
    // the run on the clone: a host name of its own, its processes out of sight of this one's
    auto run = std::make_unique<QProcess>();
    run->setProgram(QStringLiteral("unshare"));
    run->setArguments(QStringList{"--uts", "--pid", "--fork", "--mount-proc", "--kill-child", "sh", "-c",
                                  "hostname CLONE && exec \"$0\" \"$@\"", QStringLiteral(EVASORD_RUN), "--config",
                                  configurazioneRun()} +
                      argomenti(*m_db, QStringLiteral("DDT")));
    run->start();
    run->waitForStarted(kAttesaMassimaMs); // the stall is awaited while the run's process is running
    const bool fermo = stalloRaggiunto(*m_db, m_q, *run);
    if (!fermo && run->waitForFinished(kAttesaMassimaMs)) {
        const QByteArray errori = run->readAllStandardError();
        if (errori.startsWith("unshare: "))
            GTEST_SKIP() << "senza i permessi per un'altra postazione: " << errori.toStdString();
        FAIL() << errori.toStdString();
    }
    ASSERT_TRUE(fermo) << fine(*run).giornale.toStdString();
    const QStringList prima = tenuto();

    const Esito recupero = esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--recupera"}));
    EXPECT_EQ(recupero.codice, 1) << recupero.giornale.toStdString();
    EXPECT_TRUE(recupero.giornale.contains(GetParam() == MotoreDb::SQLite
                                               ? QStringLiteral("Risulta in corso un'evasione ordini dell'utente mario sulla "
                                                                "postazione CLONE (avviata il ")
                                               : QStringLiteral("Ripristino non eseguito: un'evasione ordini dell'utente mario "
                                                                "\u00e8 ancora in corso sulla postazione CLONE (avviata il ")))
        << recupero.giornale.toStdString();
    EXPECT_EQ(tenuto(), prima);
    ASSERT_TRUE(stalloUcciso(*m_db, m_q, *run, QStringLiteral("DdtDett")));
}

// What a run says where nothing is to be recovered, and its first writes: an order held by a
// picking session of the user's own is named by it (open elsewhere, or dead while picking: no
// recovery asked for); a
// saved request that cannot be removed stops the run before anything, said once; the grouping
// rule is not given to an order fulfilled after it was selected.
TEST_P(RipresaFedele, WhatARunSaysAndWritesFirst)
{
    if (!ditta())
        return;
    {
        // a process of this machine that is over
        QProcess finito;
        finito.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
        finito.waitForStarted(kAttesaMassimaMs);
        IdentitaProcesso morto = QuestoProcesso();
        morto.pid = finito.processId();
        finito.waitForFinished(kAttesaMassimaMs);
        const QString ordine = ordineAperto(m_q, 1);
        struct Sessione {
            QString varie, dove;
        };
        for (const Sessione &s :
             {Sessione{QStringLiteral("ffffffff;4321;abcdef12"),
                       QStringLiteral(" nella selezione ordini da evadere aperta in un'altra sessione")},
              Sessione{morto.macchina + QLatin1Char(';') + QString::number(morto.pid) + QLatin1Char(';') + morto.avvio,
                       QStringLiteral(" in una selezione ordini da evadere interrotta (riaprirla per liberare l'ordine)")}}) {
            SCOPED_TRACE(s.varie.toStdString());
            righeQuery(m_q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie)"
                                           " VALUES ('V', 0, 777, 'mario', '0', '3', '%1')")
                                .arg(s.varie));
            righeQuery(m_q, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, PadreTipo,"
                                           " PadreAnno, PadreNumReg) VALUES ('O', 2024, %1, 'mario', '0', '3', 'V', 0, 777)")
                                .arg(ordine));
            const Esito e = esegui(argomenti(*m_db, QStringLiteral("DDT")));
            EXPECT_EQ(e.codice, 3) << e.giornale.toStdString();
            EXPECT_TRUE(e.giornale.contains(QStringLiteral("[msgCom] Ordini vendita n.rif %1 anno 2024 in uso da mario%2"
                                                           " {Riprova|Esci}")
                                                .arg(ordine, s.dove)))
                << e.giornale.toStdString();
            EXPECT_FALSE(e.giornale.contains(QStringLiteral("ripristino"))) << e.giornale.toStdString();
            EXPECT_EQ(testi(m_q, kTenuto), (QStringList{"O 2024 " + ordine + " mario 0", "V 0 777 mario 0"}));
            righeQuery(m_q, QStringLiteral("DELETE FROM LockGest"));
        }
    }
    {
        SCOPED_TRACE("richiesta salvata che non si puo' togliere");
        righeQuery(m_q, QStringLiteral("INSERT INTO AppoggioTemp (Utente, IdProgramma, IdCampo, Valorenumero)"
                                       " VALUES ('mario', 'scEvaOrdVen', 'oiAnno', 2024)"));
        const QStringList sql =
            GetParam() == MotoreDb::SQLite
                ? QStringList{QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON AppoggioTemp BEGIN"
                                             " SELECT RAISE(ABORT, 'guasto di prova'); END")}
                : QStringList{QStringLiteral("CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                                             " RAISE EXCEPTION 'guasto di prova'; END $$"),
                              QStringLiteral("CREATE TRIGGER guasto BEFORE DELETE ON AppoggioTemp FOR EACH ROW"
                                             " EXECUTE FUNCTION guasto()")};
        for (const QString &s : sql)
            righeQuery(m_q, s);
        const QStringList prima = tenuto();
        const Esito e = esegui(argomenti(*m_db, QStringLiteral("DDT")));
        EXPECT_EQ(e.codice, 1) << e.giornale.toStdString();
        EXPECT_EQ(e.giornale.count(QStringLiteral("guasto di prova")), 1) << e.giornale.toStdString();
        EXPECT_EQ(tenuto(), prima);
        EXPECT_EQ(righe(m_q, QStringLiteral("SELECT * FROM LockGest")), 0);
        togliGuasto(m_q, QStringLiteral("AppoggioTemp"));
        righeQuery(m_q, QStringLiteral("DELETE FROM AppoggioTemp"));
    }
    {
        SCOPED_TRACE("regola a un ordine evaso nel frattempo");
        righeQuery(m_q, QStringLiteral("UPDATE OrdVenTest SET RagOrd = 'S'"));
        const QString evaso = ordineAperto(m_q, 1);
        // another user fulfils it between the selection and its lock
        const QString aggiorna = QStringLiteral("UPDATE OrdVenTest SET Stato = 'E' WHERE NumRif = ") + evaso;
        righeQuery(m_q, GetParam() == MotoreDb::SQLite
                            ? QStringLiteral("CREATE TRIGGER evaso AFTER INSERT ON LockGest WHEN NEW.Tipo = 'O' AND NEW.NumReg = %1"
                                             " BEGIN %2; END")
                                  .arg(evaso, aggiorna)
                            : QStringLiteral("CREATE FUNCTION evaso() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.Tipo"
                                             " = 'O' AND NEW.NumReg = %1 THEN %2; END IF; RETURN NEW; END $$")
                                  .arg(evaso, aggiorna));
        if (GetParam() == MotoreDb::PostgreSQL)
            righeQuery(m_q, QStringLiteral("CREATE TRIGGER evaso AFTER INSERT ON LockGest FOR EACH ROW EXECUTE FUNCTION evaso()"));
        esegui(argomenti(*m_db, QStringLiteral("DDT"), {"--raggruppa", "N"}));
        EXPECT_EQ(testi(m_q, QStringLiteral("SELECT RagOrd FROM OrdVenTest WHERE NumRif = ") + evaso), QStringList{"S"});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RipresaFedele, kBothEngines, engineParamName);

} // namespace
