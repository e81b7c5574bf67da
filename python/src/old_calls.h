// What a call written for world3d 1.x meets in the engine's classes, which
// took over the names Renderer, Mesh and load in 2.0: a TypeError or an
// AttributeError naming where the demo's call went (world3d.demo), in place
// of pybind11's bare "incompatible arguments" or "has no attribute".
//
// Only the messages: nothing here draws or converts, and a call that is
// right for the new classes never reaches these.
#pragma once

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <string>

namespace world3d::python {

// Gives AClass a __getattr__ (asked only when the usual lookup fails) that
// raises AttributeError naming world3d.demo.ADemoName for each of ANames,
// and the usual AttributeError for any other name.
void NameMovedAttributes(pybind11::handle AClass, const std::string& APublicName,
                         const std::string& ADemoName, std::initializer_list<const char*> ANames);

// The module's __getattr__ (PEP 562) for the builders that moved to
// world3d.demo.
void NameMovedFunctions(pybind11::module_& AModule, std::initializer_list<const char*> ANames);

// Raises TypeError for arguments ACall (for instance "world3d.Renderer()")
// does not take: naming world3d.demo.ADemoCall when a keyword of the demo's
// call is among them, else listing what was given beside ASignature.
[[noreturn]] void RefuseCall(const std::string& ACall, const std::string& ASignature,
                             const std::string& ADemoCall,
                             std::initializer_list<const char*> ADemoKeywords,
                             const pybind11::args& AArgs, const pybind11::kwargs& AKwargs);

// The class of Renderer.render's result: a dict of arrays by name, which
// refuses to be taken for the one array the demo's render() returned
// (indexing by anything but a name, numpy's conversion, .shape and the
// like) with a TypeError or AttributeError naming world3d.demo.Renderer.
// It pickles as a plain dict. Made once, kept as AModule._Outputs.
pybind11::object MakeOutputsClass(pybind11::module_& AModule);

}  // namespace world3d::python
