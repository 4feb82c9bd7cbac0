import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const root = join(import.meta.dirname, '../../..');

describe('the version', () => {
  it('of the page package is the project version the host is built with', () => {
    const project = /project\(\s*\w+\s+VERSION\s+([0-9.]+)/.exec(readFileSync(join(root, 'CMakeLists.txt'), 'utf8'));
    const pkg = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8'));
    expect(project?.[1]).toBeDefined();
    expect(pkg.version).toBe(project?.[1]);
  });
});
