import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setTransport } from '../framework/bridge';
import { useUiLanguageStore } from '../foundation/i18n';
import { installFakeHost, type FakeHost } from '../foundation/testing';
import { FontPicker } from './FontPicker';

let host: FakeHost;
let chosen: string[];
const settle = () => act(async () => {});
const trigger = () => document.querySelector('.font-picker-trigger') as HTMLButtonElement;
const searchField = () => document.querySelector('.font-picker-search') as HTMLInputElement | null;
const options = () => [...document.querySelectorAll('[role=option]')];
const active = () => document.querySelector('.font-picker-option-active')?.textContent;
const note = () => document.querySelector('.font-picker-note')?.textContent ?? null;
const groups = () => [...document.querySelectorAll('[role=group]')].map((g) => g.getAttribute('aria-label'));
const key = (k: string) => fireEvent.keyDown(document.activeElement ?? trigger(), { key: k });

function Harness({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <FontPicker
      label="Font family"
      value={value}
      onChange={(v) => {
        chosen.push(v);
        setValue(v);
      }}
    />
  );
}

async function show(initial = 'system-ui') {
  render(<Harness initial={initial} />);
  await settle();
}
async function openList() {
  fireEvent.click(trigger());
  await settle();
}

beforeEach(() => {
  chosen = [];
  host = installFakeHost();
  host.on('list_system_fonts', () => ['Arial', 'inter', 'SERIF', 'DejaVu Sans']);
  useUiLanguageStore.getState().setLanguage('en');
});
afterEach(() => {
  cleanup();
  setTransport(null);
});

describe('FontPicker', () => {
  it('reads System UI by default and stores Inter when it is chosen', async () => {
    await show();
    expect(trigger().textContent).toBe('System UI');
    expect(trigger().getAttribute('aria-expanded')).toBe('false');
    await openList();
    expect(document.activeElement).toBe(searchField());
    fireEvent.click(screen.getByRole('option', { name: 'Inter' }));
    expect(chosen).toEqual(["Inter, -apple-system, BlinkMacSystemFont, 'Segoe UI', sans-serif"]);
    expect(searchField()).toBeNull();
    expect(document.activeElement).toBe(trigger());
    expect(trigger().textContent).toBe('Inter');
  });

  it('lists installed families except those named like a recommended font', async () => {
    await show();
    await openList();
    expect(groups()).toEqual(['Recommended', 'Installed fonts']);
    const installed = [...document.querySelectorAll('[role=group]')[1].querySelectorAll('[role=option]')];
    expect(installed.map((o) => o.textContent)).toEqual(['Arial', 'DejaVu Sans']);
    fireEvent.click(screen.getByRole('option', { name: 'Arial' }));
    expect(chosen).toEqual(['"Arial", system-ui']);
  });

  it('says it is looking until the host answers, and asks again at every opening', async () => {
    let answer!: (names: string[]) => void;
    host.on('list_system_fonts', () => new Promise<string[]>((r) => (answer = r)));
    await show();
    await openList();
    expect(note()).toBe('Looking for installed fonts...');
    expect(groups()).toEqual(['Recommended']);
    await act(async () => answer(['Noto Sans']));
    expect(note()).toBeNull();
    await openList(); // closes
    await openList();
    expect(host.calls.filter((c) => c.cmd === 'list_system_fonts')).toHaveLength(2);
  });

  it('keeps the names known before when the host fails, and ignores an answer after closing', async () => {
    await show();
    await openList();
    host.on('list_system_fonts', () => {
      throw { kind: 'Unknown' };
    });
    await openList();
    await openList();
    expect(options().map((o) => o.textContent)).toContain('DejaVu Sans');
    let late!: (names: string[]) => void;
    host.on('list_system_fonts', () => new Promise<string[]>((r) => (late = r)));
    await openList();
    await openList();
    await act(async () => late(['Late Face']));
    await openList();
    expect(options().map((o) => o.textContent)).not.toContain('Late Face');
  });

  it('shows no groups and the no-match note for a query that matches nothing; Enter chooses nothing', async () => {
    await show();
    await openList();
    fireEvent.change(searchField()!, { target: { value: '  zzz  ' } });
    expect(groups()).toEqual([]);
    expect(note()).toBe('No font matches "zzz"');
    expect(searchField()!.hasAttribute('aria-activedescendant')).toBe(false);
    key('Enter');
    expect(chosen).toEqual([]);
  });

  it('moves the active option with the arrows, clamped, and chooses it with Enter', async () => {
    await show("Georgia, 'Times New Roman', serif");
    await openList();
    expect(active()).toBe('Serif');
    expect(screen.getByRole('option', { name: 'Serif' }).getAttribute('aria-selected')).toBe('true');
    key('ArrowUp');
    expect(active()).toBe('Lato');
    expect(searchField()!.getAttribute('aria-activedescendant')).toBe(document.querySelector('.font-picker-option-active')!.id);
    fireEvent.change(searchField()!, { target: { value: 'dejavu' } });
    key('ArrowDown');
    key('ArrowDown');
    expect(active()).toBe('DejaVu Sans');
    key('Enter');
    expect(chosen).toEqual(['"DejaVu Sans", system-ui']);
  });

  it.each([
    ['system-ui', 'System UI'],
    ['"Unknown Face", system-ui', 'System UI'],
  ])('Enter on the closed trigger with %j chooses %s', async (initial, label) => {
    await show(initial);
    trigger().focus();
    key('Enter');
    expect(chosen).toHaveLength(1);
    expect(trigger().textContent).toBe(label);
  });

  it('shows the first family of a stored value that matches no option, with nothing selected', async () => {
    await show("'Unknown Face', serif");
    expect(trigger().textContent).toBe('Unknown Face');
    await openList();
    expect(options().some((o) => o.getAttribute('aria-selected') === 'true')).toBe(false);
  });

  it.each([
    ['Escape', () => key('Escape'), true],
    ['a press outside', () => fireEvent.mouseDown(document.body), false],
  ])('closes on %s', async (_what, close, focusesTrigger) => {
    await show();
    await openList();
    close();
    expect(searchField()).toBeNull();
    expect(document.activeElement === trigger()).toBe(focusesTrigger);
  });

  it('translates the labels of the recommended fonts that have a key', async () => {
    useUiLanguageStore.getState().setLanguage('de');
    await show();
    await openList();
    const de = (await import('../../../i18n/de.json')).settings.appearance;
    expect(options().slice(0, 1).map((o) => o.textContent)).toEqual([de.fontSystemUi]);
    expect(searchField()!.placeholder).toBe(de.fontSearch);
  });
});
