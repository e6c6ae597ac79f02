/*
 * Builds derived layers that join a layer with a layer it links to, and rebuilds the stack when
 * equation files inside layers have been composed. AddDerivativeLayer resolves the linked layer
 * and gathers the parent set from the layer's base layers plus that layer. It hands their names to
 * CreateDerivateConfig, which walks the equation's configurations in list order to join names and
 * binding settings, then inserts the new configuration after the last parent.
 * TransformEquationFiles runs each layer's equation-file processing. When anything was composed,
 * it deletes the layers and derived configurations, prepends each composed file and lets the stack
 * set itself up again.
 */
#include "compose/DerivativeLayers.h"

#include "base/Config.h"
#include "base/Directory.h"
#include "base/ErrorLog.h"
#include "compose/AppendFile.h"
#include "compose/EquationFile.h"
#include "compose/Layer.h"
#include "compose/LayerConfig.h"
#include "compose/LayerStack.h"

#include <cstring>
#include <memory>
#include <strings.h>

void DerivativeLayers::AddDerivativeLayer(LayerStack& stack, Layer& layer, Str const& folder, Str const& linkName,
                                          Str const& linkPath)
{
    Layer* other = stack.FindLayer(linkName);
    // When the plain name finds nothing, the name is tried once more with the layer's import
    // prefix put directly in front of it.
    if (!other && layer.m_pConfig)
        other = stack.FindLayer(layer.m_pConfig->GetImportPrefix() + linkName);
    if (!other)
        return;
    // The set is keyed by layer pointer, so a linked layer that is already a base layer counts
    // once.
    Set<Layer*, Layer*> parents;
    for (auto* node = layer.m_BaseLayers.GetFirst(); node; node = layer.m_BaseLayers.GetNext(node))
        parents.Add(node->GetKey());
    parents.Add(other);
    StringSet parentNames;
    for (auto* node = parents.GetFirst(); node; node = parents.GetNext(node))
        parentNames.Add(node->GetKey()->m_LayerName);
    // Names go on because the equation's configurations are matched by name; a null result (no
    // parent in the equation, or the derived layer exists) adds no layer.
    if (LayerConfig* config = CreateDerivateConfig(stack, parentNames)) {
        config->SetSource(linkPath, 0);
        stack.NewLayer(*config, folder, &parents);
    }
}

Str DerivativeLayers::LayerInOtherCase(LayerStack& stack, Str const& linkName)
{
    Str wanted(linkName);
    // The link is compared with dots for slashes, against the plain name and against the full
    // name, in any letter case; the first match in equation order wins and is returned as the
    // equation spells it, slashes included.
    wanted.Replace("/", ".");
    Array<LayerConfig*> configs = stack.GetEquation().GetLayerConfigs();
    for (int i = 0; i < configs.GetCount(); ++i) {
        if (!configs[i])
            continue;
        if (strcasecmp(configs[i]->GetPlainName(), wanted) == 0)
            return configs[i]->GetPlainName();
        Str full(configs[i]->GetLayerName());
        full.Replace("/", ".");
        if (strcasecmp(full, wanted) == 0)
            return configs[i]->GetLayerName();
    }
    return Str();
}

LayerConfig* DerivativeLayers::CreateDerivateConfig(LayerStack& stack, StringSet& parentNames)
{
    Str name;
    Str plainName;
    Str bindingUnit;
    bool staticSeen = false;
    bool linkSeen = false;
    bool loadSeen = false;
    LayerConfig* lastParent = nullptr;

    Array<LayerConfig*> configs = stack.GetEquation().GetLayerConfigs();
    for (int i = 0; i < configs.GetCount(); ++i) {
        LayerConfig* parent = configs[i];
        if (!parent || !parentNames.Contains(parent->GetLayerName()))
            continue;
        Str const& full = parent->GetLayerName();
        // The length test makes sure four characters are there; a layer whose name starts with
        // "Meta" counts as static.
        bool meta = full.GetLength() > 3 && strncmp(full, "Meta", 4) == 0;
        // Reported only for a non-static, non-meta parent that follows a static or meta one in
        // equation order.
        if (staticSeen && !parent->IsStatic() && !meta) {
            Str text;
            text.Format("cannot compose derivatives of static and non-static modules: %s", full.GetBuffer());
            ErrorLog::OnErrorOnce(text); // listed again with -eq
        }
        if (parent->IsStatic() || meta)
            staticSeen = true;
        else if (parent->IsLinkDynamic())
            linkSeen = true;
        else if (parent->IsLoadDynamic())
            loadSeen = true;
        // Once a dynamic parent has been seen, this parent's unit is collected too; units "u" then
        // "v" give "u.v" with a warning, and a unit equal to the whole joined text so far adds
        // nothing.
        if (linkSeen || loadSeen) {
            Str unit = parent->GetBindingUnitName();
            if (bindingUnit.IsEmpty()) {
                bindingUnit = unit;
            } else if (bindingUnit != unit) {
                bindingUnit = bindingUnit + "." + unit;
                Str text;
                text.Format("creating new binding unit: %s", bindingUnit.GetBuffer());
                ErrorLog::OnWarning(text);
            }
        }
        // Names are joined with "/" in equation order: parents A then B give "A/B", the form
        // FindLayer is asked for below.
        if (lastParent) {
            name += "/";
            plainName += "/";
        }
        name += full;
        plainName += parent->GetPlainName();
        lastParent = parent;
    }
    // Without a parent in the equation there is nothing to place it after.
    if (!lastParent || stack.FindLayer(name))
        return nullptr;

    auto config = std::make_unique<LayerConfig>(name, plainName);
    config->SetDerivative();
    if (staticSeen)
        config->SetStatic();
    // A link-dynamic parent wins over a load-dynamic one when both appear.
    if (linkSeen)
        config->SetLinkDynamic();
    else if (loadSeen)
        config->SetLoadDynamic();
    if (!bindingUnit.IsEmpty())
        config->SetBindingUnit(bindingUnit);
    // InsertLayer takes ownership; when lastParent is not in the list it answers null and the
    // configuration is dropped.
    return stack.GetEquation().InsertLayer(std::move(config), *lastParent);
}

bool DerivativeLayers::TransformEquationFiles(LayerStack& stack)
{
    // On a first run the output folder may not exist yet.
    for (int i = 0; i < stack.GetCount(); ++i)
        if (stack[i]->m_EquationFiles.GetCount() > 0) {
            Directory::CreateRecursive(stack.GetOutDir());
            break;
        }
    // Sums what each layer's ProcessEquationFiles returns; zero means nothing was composed.
    int count = 0;
    for (int i = 0; i < stack.GetCount(); ++i)
        count += stack[i]->ProcessEquationFiles();
    // With -eqonly too the joined files are read as the composition would
    // read them, so that a mistake in them is told at its line.
    if (count == 0) {
        int changed = 0;
        // The append files are still closed, without a callback, so nothing is prepended.
        stack.CloseAppendFiles(changed);
        return true;
    }
    // The derived layers point at their configurations: the layers go
    // first.
    stack.DeleteLayers();
    stack.GetEquation().DeleteDerivatives();
    // Each composed file is imported at the front; a layer folder of its
    // name below the sources becomes the prefix of its layers.
    bool ok = true;
    int changed = 0;
    // The callback runs once per closed append file and prepends it to the equation.
    stack.CloseAppendFiles(changed, [&](AppendFile const& file) {
        Str importText = file.GetBaseName();
        // With no layer folder of the file's base name, "as ." gives the layers no prefix;
        // otherwise LoadImport takes the file word, ending removed, as the prefix.
        if (!Directory::exists(stack.GetAbsLayerDir(importText)))
            importText += " as .";
        // The call comes before "&& ok", so every file is still prepended after one fails.
        ok = stack.GetEquation().Prepend(file.GetPath(), importText) && ok;
    });
    // OnEquationChanged is evaluated first, so the stack is set up again even when a prepend
    // failed.
    return stack.OnEquationChanged() && ok;
}
