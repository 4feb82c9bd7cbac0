// The keyboard table and the action ids against the action table
// (actions/actions.json), the list the host's menu bar is held to as well.
import { describe, expect, it } from 'vitest';
import table from '../../../../actions/actions.json';
import { actionIds, headingLevel } from './actionIds';
import { shortcutKey, shortcutTable, shortcutToAction } from './shortcuts';

const keyCodes: Record<string, string> = { ',': 'Comma', '.': 'Period', '\\': 'Backslash', '/': 'Slash', '=': 'Equal', '-': 'Minus' };

/** The key text of an accelerator ("CmdOrCtrl+Shift+O") in the keyboard table's form. */
function acceleratorKey(accelerator: string): string {
  const parts = accelerator.split('+');
  const key = parts[parts.length - 1];
  const code = /^[A-Z]$/.test(key) ? `Key${key}` : /^[0-9]$/.test(key) ? `Digit${key}` : (keyCodes[key] ?? key);
  return shortcutKey(code, parts.includes('CmdOrCtrl'), parts.includes('Shift'), parts.includes('Alt'));
}

function press(accelerator: string) {
  const [code, mod, shift, alt] = acceleratorKey(accelerator).split(':');
  return { code, ctrlKey: mod === 'M', metaKey: false, shiftKey: shift === 'S', altKey: alt === 'A' };
}

const headings = table.actions.filter((a) => headingLevel(a.id) !== null);
const fixed = table.actions.filter((a) => headingLevel(a.id) === null);

describe('the action table', () => {
  it('holds every fixed action id, and the headings by their prefix', () => {
    expect([...actionIds].sort()).toEqual(fixed.map((a) => a.id).sort());
    expect(headings.map((a) => headingLevel(a.id))).toEqual([1, 2, 3, 4, 5, 6]);
  });

  it('gives the keyboard table exactly its accelerators and their alternatives', () => {
    const expected = fixed.flatMap((a) =>
      [a.accelerator, ...(a.alsoAccelerators ?? [])].filter((k) => k !== undefined).map((k) => `${acceleratorKey(k)} ${a.id}`),
    );
    const actual = shortcutTable.map((r) => `${shortcutKey(r.code, r.mod ?? true, r.shift ?? false, r.alt ?? false)} ${r.action}`);
    expect(actual.sort()).toEqual(expected.sort());
  });

  it('runs each action from its accelerator', () => {
    for (const a of table.actions.filter((x) => x.accelerator)) expect(shortcutToAction(press(a.accelerator!)), a.id).toBe(a.id);
  });
});
