/*
 * Test fixture for the manual fulfilment control. Set-up switches the engine to manual mode,
 * nuovoControllo builds a loaded ControlloEvaManu on the test's engine and window, and teardown
 * unloads it. bloccoDellaSessione needs a control first: it takes an order lock under the
 * control's open session and registers it there.
 */
#include "evamanuprova.h"

#include "blocchi.h"

void EvaManuProva::SetUp()
{
    EvasioneDiProva::SetUp();
    if (IsSkipped())
        return;
    eva.obEvasManule = true;
}

void EvaManuProva::TearDown()
{
    if (controllo)
        controllo->Form_Unload();
    controllo.reset();
    EvasioneDiProva::TearDown();
}

ControlloEvaManu &EvaManuProva::nuovoControllo()
{
    // A previous control is unloaded before it is replaced.
    if (controllo)
        controllo->Form_Unload();
    controllo = std::make_unique<ControlloEvaManu>(finestra);
    // The engine belongs to the test, as it belongs to the fulfilment dialog in the program.
    controllo->ogEvaOrd = std::shared_ptr<scEvaOrdVen>(&eva, [](scEvaOrdVen *) {});
    controllo->Form_Load();
    finestra.allaChiusura = [this] { controllo->Form_Unload(); };
    return *controllo;
}

void EvaManuProva::bloccoDellaSessione(int32_t numRif)
{
    QString chiave, utenteLock, gestione = QStringLiteral("3"), varie, stato;
    ASSERT_EQ(BloccaRecord(QStringLiteral("0"), QStringLiteral("O"), 2024, numRif, true, false, chiave, QStringLiteral("Il Ord"),
                           utenteLock, gestione, varie, false, QStringLiteral("V"), 0, controllo->NumeroSessioneAperta(), 0,
                           stato)
                  .toInteger(),
              EsitoBlocco::Preso);
    controllo->RegistraBloccoOrdine(2024, numRif, chiave);
}
