// The pages build in layers, as the host does: each folder of web/src imports only from the
// folders below it, and each folder of the editor only from the editor's folders below it. A file
// that reaches up or sideways fails here with the import that does it. Every package the pages
// and the benchmark pages import is one the project declares.

import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { describe, expect, it } from 'vitest';
import { editorFolders, pageLayers } from './pageLayers';

const root = import.meta.dirname;

/** Static imports and re-exports, side-effect imports, dynamic imports and mocked modules. */
const importPattern = /(?:\bfrom\s*|\bimport\s*\(?\s*|\bvi\.mock\(\s*)(['"])(\.{1,2}\/[^'"]+)\1/g;

/** The relative module specifiers a source text imports. */
function relativeImports(source: string): string[] {
  return [...source.matchAll(importPattern)].map((m) => m[2]);
}

/** The folder of web/src a path lies in; null for a file at the top or outside web/src (the catalogs). */
function layerOf(path: string): string | null {
  const rel = relative(root, path);
  if (rel.startsWith('..')) return null;
  const parts = rel.split(sep);
  return parts.length > 1 ? parts[0] : null;
}

/** Why `specifier`, imported by `file`, breaks the direction; null when it does not. */
function directionFault(file: string, specifier: string): string | null {
  const from = layerOf(file);
  const to = layerOf(resolve(dirname(file), specifier));
  if (from === null || to === null || from === to) return null;
  const allowed = pageLayers[from];
  if (allowed === undefined) return `${from} is not a known folder of the pages`;
  if (allowed.includes(to)) return null;
  return `${from} imports from ${to}`;
}

const editorRoot = join(root, 'editor');

/** The folder of web/src/editor a path lies in ('.' for the editor's top files); null outside the editor. */
function editorFolderOf(path: string): string | null {
  const rel = relative(editorRoot, path);
  if (rel.startsWith('..')) return null;
  const parts = rel.split(sep);
  return parts.length > 1 ? parts[0] : '.';
}

/** Why `specifier`, imported by `file` inside the editor, breaks the editor's order; null when it does not. */
function editorDirectionFault(file: string, specifier: string): string | null {
  const from = editorFolderOf(file);
  const to = editorFolderOf(resolve(dirname(file), specifier));
  if (from === null || to === null || from === to || /\.test\.tsx?$/.test(file)) return null;
  const rank = (folder: string) => editorFolders.indexOf(folder);
  if (rank(from) < 0) return `editor/${from} is not a known folder of the editor`;
  if (rank(to) < 0) return `editor/${to} is not a known folder of the editor`;
  return rank(to) < rank(from) ? null : `editor/${from} imports from editor/${to}`;
}

function sourceFiles(dir: string, pattern = /\.(ts|tsx)$/): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(path, pattern);
    return pattern.test(entry.name) ? [path] : [];
  });
}

/** Static and dynamic imports of packages. */
const packagePattern = /(?:^\s*(?:import|export)\b[^'";]*?\bfrom\s*|^\s*import\s*|\bimport\(\s*)(['"])([^'".][^'"]*)\1/gm;

/** The package a bare specifier names ('@scope/name' or 'name'); null for the platform's own modules. */
function packageOf(specifier: string): string | null {
  if (specifier.startsWith('node:')) return null;
  const parts = specifier.split('/');
  return specifier.startsWith('@') ? parts.slice(0, 2).join('/') : parts[0];
}

describe('import directions of the pages', () => {
  it.each([
    ['editor/a.ts', '../foundation/b', null],
    ['editor/x/a.ts', '../../framework/b', null],
    ['editor/x/a.ts', '../y/b', null],
    ['foundation/a.ts', '../../../i18n/en.json', null],
    ['foundation/a.ts', '../editor/b', 'foundation imports from editor'],
    ['framework/a.ts', '../foundation/b', 'framework imports from foundation'],
    ['editor/a.ts', '../editor-window/b', 'editor imports from editor-window'],
    ['settings/x/a.ts', '../../editor-window/b', 'settings imports from editor-window'],
    ['drag-ghost/a.ts', '../settings/b', 'drag-ghost imports from settings'],
    ['elsewhere/a.ts', '../editor/b', 'elsewhere is not a known folder of the pages'],
  ])('%s importing %s: %s', (file, specifier, fault) => {
    expect(directionFault(resolve(root, file), specifier)).toBe(fault);
  });

  it('finds every kind of import', () => {
    const source = [
      "import { a } from '../a';",
      "import type { B } from '../b';",
      "export { c } from '../c';",
      "import '../d.css';",
      "const e = () => import('../e');",
      "vi.mock('../f', () => ({}));",
      "import g from 'react';",
    ].join('\n');
    expect(relativeImports(source)).toEqual(['../a', '../b', '../c', '../d.css', '../e', '../f']);
  });

  it.each([
    ['editor/markdown/a.ts', '../base/b', null],
    ['editor/a.ts', './markdown/b', null],
    ['editor/markdown/a.ts', './b', null],
    ['editor/markdown/a.test.ts', '../test/b', null],
    ['editor/markdown/a.test.ts', '../a', null],
    ['editor/base/a.ts', '../markdown/b', 'editor/base imports from editor/markdown'],
    ['editor/markdown/a.ts', '../a', 'editor/markdown imports from editor/.'],
    ['editor/markdown/a.ts', '../test/b', 'editor/markdown imports from editor/test'],
    ['editor/elsewhere/a.ts', '../base/b', 'editor/elsewhere is not a known folder of the editor'],
  ])('inside the editor, %s importing %s: %s', (file, specifier, fault) => {
    expect(editorDirectionFault(resolve(root, file), specifier)).toBe(fault);
  });

  it('knows every folder of the editor', () => {
    const folders = readdirSync(editorRoot, { withFileTypes: true })
      .filter((entry) => entry.isDirectory() && sourceFiles(join(editorRoot, entry.name)).length > 0)
      .map((entry) => entry.name);
    expect(folders.filter((folder) => !editorFolders.includes(folder))).toEqual([]);
  });

  it('holds for every file of web/src', () => {
    const faults = sourceFiles(root).flatMap((file) =>
      relativeImports(readFileSync(file, 'utf8'))
        .map((specifier) => ({ specifier, fault: directionFault(file, specifier) ?? editorDirectionFault(file, specifier) }))
        .filter((f) => f.fault !== null)
        .map((f) => `${relative(root, file)}: ${f.specifier} (${f.fault})`),
    );
    expect(faults).toEqual([]);
  });

  it('imports only declared packages', () => {
    const manifest = JSON.parse(readFileSync(resolve(root, '../../package.json'), 'utf8'));
    const declared = new Set(Object.keys({ ...manifest.dependencies, ...manifest.devDependencies }));
    const files = [...sourceFiles(root), ...sourceFiles(resolve(root, '../../bench'), /\.(mjs|js|ts)$/)];
    const undeclared = files.flatMap((file) =>
      [...readFileSync(file, 'utf8').matchAll(packagePattern)]
        .map((m) => packageOf(m[2]))
        .filter((name): name is string => name !== null && !declared.has(name))
        .map((name) => `${relative(resolve(root, '../..'), file)}: ${name}`),
    );
    expect(undeclared).toEqual([]);
  });
});
