/*
 * Chooses the collection steps by the service processor the library reports: dot-command first,
 * then Osric, then none. The branches differ in how far they fall back on SMBIOS when the SP gives
 * no firmware data; the BIOS step belongs to each of them.
 */
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

namespace {

// The three steps that recur in the branches of the collection run.
struct SmbiosSteps {
    SPFirmwareVpd& plugin;
    NamespacePtr ns;
    SPLibrary* library;

    void diagnostics() {
        // This status is dropped, so a failure reported through it does not hold up the steps that
        // follow.
        unsigned status = kStatusOk;
        plugin.getDiagsFirmware(status, ns, library);
    }
    void spFirmware() { plugin.getSPFirmwareFromSmbios(ns); }
    void bios() {
        unsigned status = kStatusOk;
        plugin.getBIOSstructure(status, library, ns);
        if (status != kStatusOk) SPFirmwareVpd::log(0, "Failed to collect BIOS data from smbios");
    }
    void all() {
        diagnostics();
        spFirmware();
        bios();
    }
};

}  // namespace

void SPFirmwareVpd::collectAll(NamespacePtr ns) {
    SPLibrary* library = SPLibrary::GetSplibraryInstance(0);
    SmbiosSteps steps{*this, ns, library};

    // Without a library object there is no SP to ask: the run goes the way of
    // a server without one.
    if (library != nullptr && library->isDotcommand()) {
        if (library->checkSPComm()) {
            log(3, "Getting firmware and vpd");
            const TTorvinStatusCode firmware = getSPFirmwareVpd(*library, ns);
            // Runs whatever the firmware status was; that status only decides whether the
            // diagnostics and SMBIOS firmware steps are added to the BIOS step.
            getComponentVpd(*library, ns);
            if (firmware.GetNumericCode() != kStatusOk) {
                steps.all();
            } else {
                steps.bios();
            }
        } else {
            log(0, "Unknown Error Code, Possible causes: Driver/SP failure!");
            steps.all();
        }
        return;
    }

    if (library != nullptr && library->isOsric()) {
        log(3, "Getting Quell firmware and vpd");
        // When isPellStop is true the Rooklibrary test is skipped and the Quell firmware is always
        // requested.
        if (!library->isPellStop() && library->isRooklibrary()) {
            log(1, "Rooklibrary present on the system..can not get Quell firmware");
            steps.spFirmware();
        } else if (getQuellFirmware(*library, ns).GetNumericCode() != kStatusOk) {
            log(0, "Failed to collect full set of Quell firmware data");
            steps.spFirmware();
        }
        steps.diagnostics();
        steps.bios();
        return;
    }

    // Also reached with a null library, which the diagnostics and BIOS steps then receive as it
    // is.
    steps.all();
    log(3, "No SP's installed on the system");
}

}  // namespace spfirmwarevpd
