// Errors naming world3d.demo for calls of the demo's API (old_calls.h).
#include "old_calls.h"

#include <string>
#include <vector>

namespace py = pybind11;

namespace world3d::python {

namespace {

constexpr const char* kMoved = " (world3d 2.0 moved the demo's API there)";

bool Among(const std::string& name, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

void NameMovedAttributes(py::handle AClass, const std::string& APublicName,
                         const std::string& ADemoName, std::initializer_list<const char*> ANames) {
  const std::vector<std::string> names(ANames.begin(), ANames.end());
  py::setattr(AClass, "__getattr__",
              py::cpp_function(
                  [names, APublicName, ADemoName](py::handle, const std::string& name) {
                    if (Among(name, names)) {
                      throw py::attribute_error(APublicName + " has no '" + name +
                                                "': that is world3d.demo." + ADemoName + "." +
                                                name + kMoved);
                    }
                    throw py::attribute_error("'" + APublicName + "' object has no attribute '" +
                                              name + "'");
                  },
                  py::is_method(AClass), py::name("__getattr__")));
}

void NameMovedFunctions(py::module_& AModule, std::initializer_list<const char*> ANames) {
  const std::vector<std::string> names(ANames.begin(), ANames.end());
  AModule.def("__getattr__", [names](const std::string& name) -> py::object {
    if (Among(name, names)) {
      throw py::attribute_error("module 'world3d' has no '" + name + "': that is world3d.demo." +
                                name + kMoved);
    }
    throw py::attribute_error("module 'world3d' has no attribute '" + name + "'");
  });
}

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
  throw py::type_error(ACall + " does not take (" + given + "); it is " + ASignature);
}

}  // namespace world3d::python
