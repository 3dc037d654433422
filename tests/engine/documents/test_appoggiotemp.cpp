// The run's request saved in AppoggioTemp and read back, on both engines.
#include "appoggiotemp.h"
#include "evasionediprova.h"
#include "runinterrotta.h"
#include "segnorun.h"

#include "contesto.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

class AppoggioTemp : public EvasioneDiProva {
protected:
    QStringList salvati() { return righe("Select IdCampo, Valorestringa, Valorenumero, Valoredata from AppoggioTemp"
                                         " Where Utente = 'mario' Order by IdCampo"); }
};

TEST_P(AppoggioTemp, TheRequestIsSavedAndReadBackWithItsRates)
{
    eva.obEvasManule = true;
    eva.osCliDa = "14-01-0001";
    eva.osInDesc = "Dell'Orto";
    eva.ovDataConsDa = Variant(Date::fromYmd(2024, 4, 1));
    eva.olNumRifA = 70000;
    eva.oiPerIvaMese = 6;
    eva.obSoloASaldo = true;
    for (const char *m : {"USD", "CHF", "GBP"})
        eva.ogCambi().setValore(m, true, 1.5);
    eva.ogCambi().setValore("GBP", true, 0.8575);

    gsProgramma = "EVAORD";
    gsProgrammaPar = "2";
    ASSERT_EQ(CreaAppoggioTemp(eva), 0);
    EXPECT_EQ(dialoghi->testi, QStringList{});
    const QStringList s = salvati();
    // the criteria, the run itself (its menu entry, workstation and start), the rates
    EXPECT_EQ(s.size(), 26 + 3 + 6);
    EXPECT_TRUE(s.contains("ProgrammaRun|EVAORD 2||")) << s.join('\n').toStdString();
    // the start as a text of its day and time, which every engine keeps whole
    EXPECT_EQ(s.filter(QRegularExpression("^AvvioRun\\|\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\|\\|$")).size(), 1)
        << s.join('\n').toStdString();
    EXPECT_TRUE(s.contains("ogCambiMon003|GBP||")) << s.join('\n').toStdString();
    EXPECT_TRUE(s.contains("ogCambiVal003||0.8575|") || s.contains("ogCambiVal003||0,8575|")) << s.join('\n').toStdString();
    EXPECT_TRUE(s.contains("obEvasManule||-1|"));
    EXPECT_TRUE(s.contains("ovDataConsA|||")); // an empty date is Null

    scEvaOrdVen letto;
    letto.ogCambi().setValore("SEK", true, 11.2);
    ASSERT_EQ(ImportaAppoggioTemp(letto, kUtente), 0);
    EXPECT_EQ(letto.oiAnno, 2024);
    EXPECT_TRUE(letto.obEvasManule);
    EXPECT_EQ(letto.otDataEvasione, Date::fromYmd(2024, 6, 30));
    EXPECT_EQ(letto.osFattDocOrd, "OC");
    EXPECT_EQ(letto.osTipoDocEva, "DDT");
    EXPECT_EQ(letto.osCliDa, "14-01-0001");
    EXPECT_EQ(letto.osInDesc, "Dell'Orto");
    EXPECT_EQ(letto.ovDataConsDa.toDate(), Date::fromYmd(2024, 4, 1));
    EXPECT_TRUE(letto.ovDataConsA.isNull());
    EXPECT_EQ(letto.olNumRifA, 70000);
    EXPECT_EQ(letto.oiPerIvaMese, 6);
    EXPECT_TRUE(letto.obSoloASaldo);
    EXPECT_FALSE(letto.obEvACorrisp);
    // the identity its documents are registered under, whatever menu entry reads it back
    gsProgrammaPar.clear();
    EXPECT_EQ(letto.ProgrammaRun(), "EVAORD2");
    ASSERT_EQ(letto.ogCambi().Conta(), 4);
    EXPECT_EQ(letto.ogCambi().Elementi()[0].Chiave, "SEK"); // entries already there stay
    EXPECT_EQ(letto.ogCambi().Valore("USD"), 1.5);
    EXPECT_EQ(letto.ogCambi().Valore("GBP"), 0.8575);
    letto.RilasciaRecordset();

    // Another user has nothing saved: every value takes its kind's default.
    scEvaOrdVen altro;
    altro.osMoneta = "USD";
    altro.olNumDocDa = 9;
    ASSERT_EQ(ImportaAppoggioTemp(altro, "luigi"), 0);
    EXPECT_EQ(altro.osMoneta, "");
    EXPECT_EQ(altro.olNumDocDa, 0);
    EXPECT_TRUE(altro.otDataEvasione.isEmptyMarker());
    EXPECT_TRUE(altro.ovDataRifDa.isNull());
    EXPECT_EQ(altro.ogCambi().Conta(), 0);
    EXPECT_EQ(LeggiAppoggioTemp(altro, "luigi", "scEvaOrdVen", "osMoneta", 9).text(), "~");
    altro.RilasciaRecordset();

    // Deleting touches only this user's rows of the program.
    ASSERT_EQ(InserAppoggioTemp(eva, "luigi", "scEvaOrdVen", "osMoneta", Variant("USD"), 1).toLong(), 0);
    ASSERT_EQ(InserAppoggioTemp(eva, kUtente, "altro", "osMoneta", Variant("USD"), 1).toLong(), 0);
    EXPECT_EQ(CancellaAppoggioTemp(eva, kUtente, "scEvaOrdVen").toLong(), 0);
    EXPECT_EQ(righe("Select Utente, IdProgramma from AppoggioTemp Order by Utente"),
              (QStringList{"luigi|scEvaOrdVen", "mario|altro"}));
}

TEST_P(AppoggioTemp, AFailedInsertIsCountedAndReportedOnce)
{
    EXPECT_EQ(InserAppoggioTemp(eva, kUtente, "scEvaOrdVen", "x", Variant("v"), 4).toLong(), 1); // no value column
    EXPECT_EQ(InserAppoggioTemp(eva, kUtente, "scEvaOrdVen", "osMoneta", Variant("v"), 1).toLong(), 0);
    // osMoneta is stored already: that one insert fails, the others are stored.
    EXPECT_EQ(CreaAppoggioTemp(eva), 1);
    // once, with what the database said of the row it did not take
    ASSERT_EQ(dialoghi->testi.size(), 1);
    EXPECT_TRUE(dialoghi->testi[0].startsWith("Errore durante la creazione del file temporaneo delle selezioni: "))
        << dialoghi->testi[0].toStdString();
    EXPECT_TRUE(dialoghi->testi[0].contains("duplicati")) << dialoghi->testi[0].toStdString();
    EXPECT_EQ(conta("Select * from AppoggioTemp"), 26 + 3);
}

// A run that left a document names itself by its request: kind, year, menu entry, workstation and
// start, this the minute it started in, as the request saves it (a text, as the version before
// did), or as a request saved as a date kept it (the day alone where the column keeps no time).
TEST_P(AppoggioTemp, TheInterruptedRunIsNamedByItsRequestOfEitherVersion)
{
    gsProgramma = "EVAORD";
    gsProgrammaPar = "2";
    eva.oiAnno = 2024;
    const QDateTime prima = QDateTime::currentDateTime();
    ASSERT_EQ(CreaAppoggioTemp(eva), 0);
    const QDateTime dopo = QDateTime::currentDateTime();
    esegui("Insert into DocDaElab (Utente, Programma, Anno, NumReg, Comando) Values ('mario', 'EVAORD2', 2024, 1, 'C')");
    const QString inizio = "in DDT dell'anno 2024, lanciata dalla voce di menu EVAORD 2 sulla postazione " + NomePostazione();

    std::optional<RunInterrotta> run = RunInterrottaDellUtente(kUtente);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->documentiRegistrati);
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(inizio) + " il \\d\\d/\\d\\d/\\d{4} alle \\d\\d:\\d\\d$")
                    .match(run->descrizione)
                    .hasMatch())
        << run->descrizione.toStdString();
    const QString quando = run->descrizione.section(QStringLiteral(" il "), -1);
    EXPECT_TRUE(quando == prima.toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm")) ||
                quando == dopo.toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm")))
        << quando.toStdString();

    esegui("Delete from AppoggioTemp Where IdCampo = 'AvvioRun'");
    ASSERT_EQ(InserAppoggioTemp(eva, kUtente, "scEvaOrdVen", "AvvioRun", Variant(Date::fromYmd(2024, 12, 31, 10, 2)),
                                TipoAppoggio::Data)
                  .toLong(),
              0);
    run = RunInterrottaDellUtente(kUtente);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->descrizione, inizio + (GetParam() == MotoreDb::SQLite ? " il 31/12/2024 alle 10:02" : " il 31/12/2024"));

    esegui("Delete from AppoggioTemp Where IdCampo = 'AvvioRun'");
    ASSERT_EQ(InserAppoggioTemp(eva, kUtente, "scEvaOrdVen", "AvvioRun", Variant("31/12/2024 10:02"), TipoAppoggio::Testo).toLong(), 0);
    run = RunInterrottaDellUtente(kUtente);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->descrizione, inizio + " il 31/12/2024 alle 10:02");
}

INSTANTIATE_TEST_SUITE_P(Engines, AppoggioTemp, kBothEngines, engineParamName);

} // namespace
