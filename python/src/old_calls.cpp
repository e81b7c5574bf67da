// Errors naming world3d.demo for calls of the demo's API (old_calls.h).
#include "old_calls.h"

#include <string>
#include <vector>

namespace py = pybind11;

namespace world3d::python {

namespace {

// Builds Python errors that point callers of the demo's API to world3d.demo, and the dict class
// that render results use. The two Name functions and MakeOutputsClass install hooks that Python
// calls later, so their lambdas own copies of all they need. RefuseCall instead throws at once
// from the arguments it is handed. This text ends each message that names a new place, so it
// starts with a space.
constexpr const char* kMoved = " (world3d 2.0 moved the demo's API there)";

// Exact, case-sensitive match by linear search; an empty list matches nothing.
bool Among(const std::string& name, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

void NameMovedAttributes(py::handle AClass, const std::string& APublicName,
                         const std::string& ADemoName, std::initializer_list<const char*> ANames) {
  // Copied to strings because the hook outlives this call, while an initializer_list's array does
  // not.
  const std::vector<std::string> names(ANames.begin(), ANames.end());
  py::setattr(AClass, "__getattr__",
              py::cpp_function(
                  [names, APublicName, ADemoName](py::handle, const std::string& name) {
                    // With "world3d.Renderer", "Renderer" and the name "look_at", the text starts
                    // "world3d.Renderer has no 'look_at': that is world3d.demo.Renderer.look_at".
                    if (Among(name, names)) {
                      throw py::attribute_error(APublicName + " has no '" + name +
                                                "': that is world3d.demo." + ADemoName + "." +
                                                name + kMoved);
                    }
                    // It has to be an AttributeError: hasattr and getattr with a default catch
                    // only that type.
                    throw py::attribute_error("'" + APublicName + "' object has no attribute '" +
                                              name + "'");
                  },
                  py::is_method(AClass), py::name("__getattr__")));
}

void NameMovedFunctions(py::module_& AModule, std::initializer_list<const char*> ANames) {
  const std::vector<std::string> names(ANames.begin(), ANames.end());
  // A module's hook gets the name alone, with no self, so it is a plain function and not a method.
  AModule.def("__getattr__", [names](const std::string& name) -> py::object {
    if (Among(name, names)) {
      throw py::attribute_error("module 'world3d' has no '" + name + "': that is world3d.demo." +
                                name + kMoved);
    }
    throw py::attribute_error("module 'world3d' has no attribute '" + name + "'");
  });
}

py::object MakeOutputsClass(py::module_& AModule) {
  const py::object builtins = py::module_::import("builtins");
  const py::object dict = builtins.attr("dict");
  py::dict body;
  body["__module__"] = "world3d";
  body["__doc__"] =
      "What Renderer.render returns: a dict of arrays by output name ('color', 'depth', "
      "'mesh_id', 'face_id', 'normal').";
  // Calls type(name, bases, body), as a Python class statement would, giving a real dict subclass:
  // isinstance(out, dict) holds and keys(), items() and the rest are inherited.
  const py::object cls = builtins.attr("type")("Outputs", py::make_tuple(dict), body);
  const std::string notAnArray =
      "world3d.Renderer.render returns a dict of arrays by name (out['color']), not one array: "
      "the demo's render() returning one array is world3d.demo.Renderer.render" +
      std::string(kMoved);
  py::setattr(cls, "__getitem__",
              py::cpp_function(
                  [dict, notAnArray](py::handle self, py::handle key) -> py::object {
                    // out[0] or a slice stops here with the explanation. An unknown name such as
                    // out['colour'] passes on and gets dict's own KeyError.
                    if (!py::isinstance<py::str>(key)) throw py::type_error(notAnArray);
                    // Goes to dict's method directly; indexing self here would call this hook
                    // again without end.
                    return dict.attr("__getitem__")(self, key);
                  },
                  py::is_method(cls), py::name("__getitem__")));
  // numpy calls __array__ when converting an object. Any arguments are accepted, so a dtype passed
  // along still reaches this message and not a signature error.
  py::setattr(cls, "__array__",
              py::cpp_function(
                  [notAnArray](py::handle, const py::args&, const py::kwargs&) -> py::object {
                    throw py::type_error(notAnArray);
                  },
                  py::is_method(cls), py::name("__array__")));
  // What code written for one array reaches for (PIL's fromarray reads
  // __array_interface__).
  const std::vector<std::string> arrayNames = {"shape", "dtype", "ndim", "astype", "tobytes",
                                               "reshape", "transpose", "__array_interface__"};
  py::setattr(cls, "__getattr__",
              py::cpp_function(
                  [arrayNames, notAnArray](py::handle, const std::string& name) -> py::object {
                    // An AttributeError here, unlike the TypeErrors above, lets code that probes
                    // with hasattr see the attribute as absent.
                    if (Among(name, arrayNames)) throw py::attribute_error(notAnArray);
                    throw py::attribute_error("'Outputs' object has no attribute '" + name + "'");
                  },
                  py::is_method(cls), py::name("__getattr__")));
  py::setattr(cls, "__reduce__",
              py::cpp_function(
                  [dict](py::handle self) {
                    // Unpickling calls dict on a plain copy, so the reader needs no Outputs class.
                    // Passing self in place of dict(self) would make pickle reduce the same object
                    // again.
                    return py::make_tuple(dict, py::make_tuple(dict(self)));
                  },
                  py::is_method(cls), py::name("__reduce__")));
  AModule.attr("_Outputs") = cls;
  return cls;
}

// Lists positional types first, then keywords: (3, "a", size=2.0) reads "int, str, size=float".
// Only keywords can lead to the demo's message, since a positional argument carries no name; the
// first match in call order wins and drops the list built so far.
void RefuseCall(const std::string& ACall, const std::string& ASignature,
                const std::string& ADemoCall, std::initializer_list<const char*> ADemoKeywords,
                const py::args& AArgs, const py::kwargs& AKwargs) {
  std::string given;
  for (const py::handle& arg : AArgs) {
    given += (given.empty() ? "" : ", ") + std::string(py::str(py::type::of(arg).attr("__name__")));
  }
  for (const auto& [key, value] : AKwargs) {
    const std::string name = py::str(key);
    for (const char* demo : ADemoKeywords) {
      if (name == demo) {
        throw py::type_error(ACall + " takes no '" + name + "': world3d.demo." + ADemoCall +
                             " does" + kMoved);
      }
    }
    given += (given.empty() ? "" : ", ") + name + "=" +
             std::string(py::str(py::type::of(value).attr("__name__")));
  }
  // Reached when no keyword belongs to the demo's call; with no arguments at all the list reads
  // "()".
  throw py::type_error(ACall + " does not take (" + given + "); it is " + ASignature);
}

}  // namespace world3d::python
