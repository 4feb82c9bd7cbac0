import { describe, expect, it } from 'vitest';
import { DocumentModel } from '../documents/documentModel';
import {
  bootstrapTabId,
  createTab,
  removeTabs,
  reorderTabs,
  restoreSessionTabs,
  sessionKey,
  sessionValue,
  type TabRecord,
} from './tabRecords';

const env = { normalize: (raw: string) => raw, chooseSavePath: async () => null };
const tab = (path: string | null = null, text = '') => createTab(new DocumentModel(text, env), path);
const bootstrap = (text: string) => createTab(new DocumentModel(text, env), null, bootstrapTabId);
const named = (...names: string[]): TabRecord[] => names.map((n) => ({ ...tab(`/d/${n}.md`), id: n }));
const ids = (tabs: TabRecord[]) => tabs.map((t) => t.id);

describe('reordering', () => {
  it.each([
    ['A', 'C', ['B', 'C', 'A', 'D']],
    ['D', 'B', ['A', 'D', 'B', 'C']],
    ['B', 'B', ['A', 'B', 'C', 'D']],
    ['X', 'B', ['A', 'B', 'C', 'D']],
  ])('moving %s onto %s', (moved, target, expected) => {
    expect(ids(reorderTabs(named('A', 'B', 'C', 'D'), moved, target))).toEqual(expected);
  });
});

describe('removing', () => {
  it('the active middle tab of three activates the last tab', () => {
    const next = removeTabs({ tabs: named('A', 'B', 'C'), activeId: 'B' }, new Set(['B']), tab);
    expect(ids(next.tabs)).toEqual(['A', 'C']);
    expect(next.activeId).toBe('C');
  });

  it('keeps the active tab when it stays', () => {
    expect(removeTabs({ tabs: named('A', 'B', 'C'), activeId: 'A' }, new Set(['C']), tab).activeId).toBe('A');
  });

  it('the only tab leaves a new empty untitled tab', () => {
    const next = removeTabs({ tabs: named('A'), activeId: 'A' }, new Set(['A']), tab);
    expect(next.tabs).toHaveLength(1);
    expect(next.tabs[0]).toMatchObject({ path: null, initialPath: null, title: 'Untitled' });
    expect(next.tabs[0].model.getState().doc.content).toBe('');
    expect(next.tabs[0].id).not.toBe('A');
    expect(next.activeId).toBe(next.tabs[0].id);
  });
});

describe('session restore', () => {
  const boot = () => ({ tabs: [bootstrap('welcome')], activeId: bootstrapTabId });

  it('replaces the welcome tab and activates the stored active path', () => {
    const next = restoreSessionTabs(boot(), ['/a.md', '/b.md', '/c.md'], '/b.md', tab);
    expect(next.tabs.map((t) => t.initialPath)).toEqual(['/a.md', '/b.md', '/c.md']);
    expect(next.tabs.find((t) => t.id === next.activeId)?.initialPath).toBe('/b.md');
  });

  it('without the stored active path activates the last restored tab', () => {
    const next = restoreSessionTabs(boot(), ['/a.md', '/c.md'], '/gone.md', tab);
    expect(next.tabs.find((t) => t.id === next.activeId)?.initialPath).toBe('/c.md');
  });

  it('an empty session changes nothing', () => {
    const state = boot();
    expect(restoreSessionTabs(state, [], null, tab)).toBe(state);
  });

  it('a tab opened meanwhile stays active, after the restored tabs', () => {
    const held = tab('/held.md');
    const next = restoreSessionTabs({ tabs: [bootstrap('w'), held], activeId: held.id }, ['/a.md'], '/a.md', tab);
    expect(next.tabs.map((t) => t.initialPath)).toEqual(['/a.md', '/held.md']);
    expect(next.activeId).toBe(held.id);
  });

  it('a file already open or stored twice gets one tab', () => {
    const held = tab('/held.md');
    const next = restoreSessionTabs({ tabs: [bootstrap('w'), held], activeId: held.id }, ['/a.md', '/held.md', '/a.md'], '/held.md', tab);
    expect(next.tabs.map((t) => t.initialPath)).toEqual(['/a.md', '/held.md']);
    expect(next.activeId).toBe(held.id);
  });

  it('never throws away a welcome tab the user typed into', () => {
    const typed = { ...bootstrap('welcome'), isDirty: true, saveStatus: 'unsaved' as const };
    const next = restoreSessionTabs({ tabs: [typed], activeId: bootstrapTabId }, ['/a.md'], '/a.md', tab);
    expect(ids(next.tabs)).toContain(bootstrapTabId);
    expect(next.activeId).toBe(bootstrapTabId);
  });
});

describe('session value', () => {
  it('lists the paths in order, leaves out tabs without one, and names the active path', () => {
    const tabs = [...named('A'), tab(), { ...tab(), path: '/saved.md' }];
    const value = sessionValue({ tabs, activeId: tabs[1].id });
    expect(value).toEqual({ openPaths: ['/d/A.md', '/saved.md'], activePath: null });
    expect(sessionKey(value)).toBe('/d/A.md,/saved.md,');
  });
});
