"""Bundles the page's ES modules (web/js/) into one classic script for the page's one file.

A module may import only named bindings of another module of its folder, with
`import { a, b as c } from "./name.mjs";` at the start of a line, and export only
declarations: `export function`, `export async function`, `export class` and
`export const`. Each module becomes a function run once, in the order of its imports,
that returns its exports; the entry runs last. Anything else module-like is refused
with a message naming the module, so the bundle never differs from what the modules
mean when a browser or node loads them directly.
"""
import os
import re

IMPORT = re.compile(r'^import\s*\{([^}]*)\}\s*from\s*"\./([A-Za-z0-9_-]+\.mjs)";[ \t]*$', re.M)
EXPORT = re.compile(r"^export\s+(?:async\s+)?(function\*?|class|const)\s+([A-Za-z_$][\w$]*)", re.M)
MODULE_LIKE = re.compile(r"^\s*(import|export)\b", re.M)
NAME = re.compile(r"^[A-Za-z_$][\w$]*$")


class BundleError(Exception):
    pass


class Module:
    def __init__(self, folder, file):
        self.file = file
        path = os.path.join(folder, file)
        try:
            with open(path, encoding="utf-8") as f:
                self.source = f.read()
        except OSError as error:
            raise BundleError(f"{path}: {error.strerror}") from error
        self.imports = []  # (module file, [(name exported, name here)])
        for match in IMPORT.finditer(self.source):
            bindings = []
            for part in match.group(1).split(","):
                words = part.split()
                if not words:
                    continue
                if len(words) == 1:
                    words = [words[0], "as", words[0]]
                if len(words) != 3 or words[1] != "as" or not all(NAME.match(w) for w in (words[0], words[2])):
                    raise BundleError(f"{file}: cannot read the import of {part.strip()!r}")
                bindings.append((words[0], words[2]))
            self.imports.append((match.group(2), bindings))
        self.exports = [m.group(2) for m in EXPORT.finditer(self.source)]
        body = IMPORT.sub("", self.source)
        body = EXPORT.sub(lambda m: m.group(0)[len("export"):].lstrip(), body)
        leftover = MODULE_LIKE.search(body)
        if leftover:
            line = body[: leftover.start()].count("\n") + 1
            raise BundleError(f"{file}:{line}: only named imports and exported declarations can be bundled")
        self.body = body

    @property
    def variable(self):
        return "module$" + re.sub(r"\W", "_", self.file[: -len(".mjs")])


def bundle(entry_path):
    """The script of the modules reached from the entry, as one string."""
    folder, entry = os.path.split(entry_path)
    modules = {}
    order = []

    def visit(file, path):
        if file in path:
            raise BundleError(" -> ".join(path[path.index(file):] + [file]) + ": modules import each other")
        if file in modules:
            return
        module = Module(folder, file)
        modules[file] = module
        for imported, bindings in module.imports:
            visit(imported, path + [file])
            for name, _ in bindings:
                if name not in modules[imported].exports:
                    raise BundleError(f"{file}: {imported} exports no {name}")
        order.append(module)

    visit(entry, [])
    parts = ["(() => {", '"use strict";']
    for module in order:
        lines = [f"// {module.file}"]
        lines.append(f"{'const ' + module.variable + ' = ' if module is not order[-1] else ''}(() => {{")
        for imported, bindings in module.imports:
            names = ", ".join(n if n == local else f"{n}: {local}" for n, local in bindings)
            lines.append(f"const {{ {names} }} = {modules[imported].variable};")
        lines.append(module.body.strip("\n"))
        if module is not order[-1]:
            lines.append(f"return {{ {', '.join(module.exports)} }};")
        lines.append("})();")
        parts.append("\n".join(lines))
    parts.append("})();")
    script = "\n".join(parts) + "\n"
    for forbidden in ("</script", "{{{"):
        if forbidden in script.lower():
            raise BundleError(f"the page's script holds {forbidden!r}, which would end or break the page")
    return script

