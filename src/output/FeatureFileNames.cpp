/*
 * Generates the run's feature classes: the product-line interface, the PlCreate factory and a
 * layer class per binding unit. One FeatureFileNames object carries m_Claimed, a map from header
 * path to claimant description, through the whole call. The composed classes are claimed first, so
 * every later claim that collides with them or with an earlier claim is refused. The order of the
 * claims therefore decides which file is written.
 */
#include "output/FeatureFileNames.h"

#include "base/ErrorLog.h"
#include "base/OutputRecord.h"
#include "compose/ClassDependencies.h"
#include "compose/TransformedModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "output/LayerDecorator.h"
#include "output/LayerInterface.h"
#include "output/PLFactory.h"

#include <cctype>

bool FeatureFileNames::Claim(Str const& folder, Str const& name, Str const& what)
{
    // The key is the header path, e.g. folder "out" and name "Base" give "out/Base.h". The first
    // claimant keeps it and a duplicate gets false.
    Str path = folder + "/" + name + ".h";
    if (auto* entry = m_Claimed.Find(path)) {
        ErrorLog::OnError("the " + what + " and the " + entry->GetValue() + " would both be written to '" + path +
                          "'; the " + what + " is not written");
        return false;
    }
    m_Claimed[path] = what;
    return true;
}

bool FeatureFileNames::CheckIdentifier(Str const& name, Str const& what)
{
    char const* text = name.GetBuffer();
    // A null or empty name fails on the first character, and so does "2x". In "my-layer" the loop
    // stops at the '-'.
    bool ok = text && (std::isalpha(static_cast<unsigned char>(*text)) || *text == '_');
    for (char const* p = text; ok && *p; ++p)
        ok = std::isalnum(static_cast<unsigned char>(*p)) || *p == '_';
    if (!ok)
        ErrorLog::OnError("the " + what + " '" + name + "' is not a C++ identifier, and the class generated under "
                          "it would not compile: rename it in the equation");
    return ok;
}

void FeatureFileNames::GenerateFeatureClasses(LayerStack& stack)
{
    // The composed classes are written already; the generated classes
    // must not overwrite them or one another.
    // The classes left as the last run wrote them give their factories and
    // forwarders from their records.
    LayerDecorator::ReplayRecorded(stack);
    FeatureFileNames names;
    // These claims only reserve the composed classes' names; their results are not used.
    for (auto* node = stack.GetComposedClasses().GetFirst(); node; node = stack.GetComposedClasses().GetNext(node))
        names.Claim(stack.GetOutDir(), node->GetKey(), "class '" + node->GetKey() + "'");
    Str const& product = stack.GetProductLineName();
    CheckIdentifier(product, "product-line name");
    if (names.Claim(stack.GetOutDir(), product, "product-line interface '" + product + "'"))
        LayerInterface layerInterface(stack);
    // A class left as the last run wrote it names the factory still: its
    // dependency record says so.
    for (auto* node = stack.GetComposedClasses().GetFirst(); node; node = stack.GetComposedClasses().GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        ClassDependencies& recorded = cls->GetDependencies();
        if (!cls->IsParsed() && (recorded.GetDeclDependencyNames().Contains("PlCreate") ||
                                 recorded.GetImplDependencyNames().Contains("PlCreate")))
            stack.AddReferencedGeneratedName("PlCreate");
    }
    if (!stack.HasGeneratedClassReference("PlCreate")) {
        // No code names the factory any more: the files of an earlier run go.
        for (char const* ext : {".h", ".cpp"}) {
            Str path = stack.GetOutDir() + "/PlCreate" + ext;
            // Files written earlier in this same run are kept; only leftovers from a previous run
            // are removed.
            if (!OutputRecord::IsFromThisRun(path))
                OutputRecord::Remove(path);
        }
    } else if (names.Claim(stack.GetOutDir(), "PlCreate", Str("factory class 'PlCreate'"))) {
        PLFactory factory(stack);
    }
    // Layers are visited by index; a layer without a decorator, or one already written, is passed
    // over.
    for (int i = 0; i < stack.GetCount(); ++i) {
        LayerDecorator* decorator = LayerDecorator::Of(*stack[i]);
        if (!decorator || decorator->IsWritten())
            continue;
        Str const& binding = decorator->GetBindingName();
        CheckIdentifier(decorator->GetLayerClass(), "layer class name");
        // The header goes to the first layer's destination folder, or to the output folder when
        // there is no first layer.
        Str folder = decorator->GetFirstLayer() ? decorator->GetFirstLayer()->m_DestDir : stack.GetOutDir();
        if (names.Claim(folder, decorator->GetLayerClass(), "layer class of binding unit '" + binding + "'"))
            decorator->CreateLayerFile();
        else
            decorator->SetWritten(true);
    }
}
