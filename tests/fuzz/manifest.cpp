// An asset library manifest.

#include "FuzzSupport.h"
#include "assets/AssetManifest.h"
#include "core/Log.h"

// Parses the input as a manifest and looks up each entry's type name; ManifestError is an expected
// refusal, not a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TraceCapture quiet;
    try {
        AssetManifest m = AssetManifest::parse(fuzz::text(data, size), "manifest/fuzz.json");
        for (const ManifestEntry& e : m.assets)
            (void)AssetManifest::typeName(e.type);
    } catch (const ManifestError&) {
    }
    return 0;
}
