// ARCHITECTURE.md against the code: its table of the host's folders against the build's folder
// table, its tables of the pages' layers and the editor's folders against the import test's, and
// every path it names against the files there are.

import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { editorFolders, pageLayers } from './pageLayers';

const repo = resolve(import.meta.dirname, '../..');
const map = readFileSync(resolve(repo, 'ARCHITECTURE.md'), 'utf8');

/** The lines of the section under `heading` (a "## " heading), up to the next such heading. */
function section(text: string, heading: string): string[] {
  const lines = text.split('\n');
  const start = lines.indexOf(`## ${heading}`);
  if (start < 0) throw new Error(`ARCHITECTURE.md has no section "${heading}"`);
  const end = lines.findIndex((line, i) => i > start && line.startsWith('## '));
  return lines.slice(start + 1, end < 0 ? undefined : end);
}

/** The cells of the table rows of `lines` (header and rule left out). */
function tableRows(lines: string[]): string[][] {
  const rows = lines.filter((line) => line.startsWith('|')).map((line) => line.split('|').slice(1, -1).map((cell) => cell.trim()));
  return rows.slice(2);
}

const list = (cell: string) => (cell === '' ? [] : cell.split(',').map((s) => s.trim()));

/** Each folder of the build's table with the folders it builds on: `lq_folder(<folder> ... BUILDS_ON a b)`. */
function buildFolders(cmake: string): Record<string, string[]> {
  const folders: Record<string, string[]> = {};
  for (const m of cmake.matchAll(/^\s*lq_folder\(([^)]*)\)/gm)) {
    const [folder, ...rest] = m[1].trim().split(/\s+/);
    const on = rest.indexOf('BUILDS_ON');
    folders[folder] = on < 0 ? [] : rest.slice(on + 1);
  }
  return folders;
}

describe('the map of the code', () => {
  it("lists the host's folders and what each builds on as the build declares them", () => {
    const cmake = ['CMakeLists.txt', 'cmake/program.cmake'].map((f) => readFileSync(resolve(repo, f), 'utf8')).join('\n');
    const declared = buildFolders(cmake);
    expect(Object.keys(declared).length).toBeGreaterThan(5);
    const mapped = Object.fromEntries(
      tableRows(section(map, "The host's folders")).map(([folder, on]) => [folder.replace(/^`src\/(.*)\/`$/, '$1'), list(on)]),
    );
    expect(mapped).toEqual(declared);
  });

  it("lists the pages' layers as the import test holds them", () => {
    const rows = tableRows(section(map, "The pages' layers"));
    const mapped = Object.fromEntries(rows.map(([folder, from]) => [folder.replace(/`/g, ''), list(from)]));
    expect(mapped).toEqual(Object.fromEntries(Object.entries(pageLayers).map(([k, v]) => [k, [...v]])));
  });

  it("lists the editor's folders in the import test's order", () => {
    const listed = section(map, "The pages' layers")
      .map((line) => /^\d+\. `([^`]+)`/.exec(line)?.[1])
      .filter((folder): folder is string => folder !== undefined);
    expect(listed).toEqual(editorFolders);
  });

  it('names only paths there are', () => {
    const roots = /^(src|web|tests|bench|e2e|scripts|actions|i18n|cmake|\.ci)\/|^[\w.-]+\.(md|txt|js|json)$/;
    const named = [...map.matchAll(/`([^`\s]+)`/g)]
      // A pattern names the folder its first wildcard is in; a command names its program.
      .map((m) => m[1].replace(/<folder>\/?$/, '').replace(/[^/]*\*.*$/, '').replace(/'.*$/, ''))
      .filter((path) => roots.test(path));
    expect(named.length).toBeGreaterThan(20);
    expect(named.filter((path) => !existsSync(resolve(repo, path)))).toEqual([]);
  });
});
