import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../framework/bridge';
import { installFakeHost } from '../foundation/testing';
import { DocumentModel } from './documents/documentModel';
import { TabBar, type TabBarProps } from './TabBar';
import { createTab, type TabRecord } from './tabs/tabRecords';

const env = { normalize: (raw: string) => raw, chooseSavePath: async () => null };

function tabs(...paths: (string | null)[]): TabRecord[] {
  return paths.map((p, i) => ({ ...createTab(new DocumentModel('', env), p), id: `t${i}`, title: p ? p.slice(1) : 'Untitled' }));
}

let calls: [string, ...unknown[]][];

function strip(list: TabRecord[]) {
  calls = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      void calls.push([name, ...args]);
  const props: TabBarProps = {
    list: {
      tabs: list,
      activeTab: list[0],
      setActiveTab: record('select'),
      closeTab: record('close'),
      closeOthers: record('closeOthers'),
      closeAll: record('closeAll'),
      openNewTab: record('new'),
      reorderTab: record('reorder'),
    },
    sidebarVisible: true,
    onToggleSidebar: record('toggleSidebar'),
    onDetachTab: record('detach'),
    onReattachTab: record('reattach'),
    onCopyPath: record('copyPath'),
    onRevealPath: record('reveal'),
  };
  const view = render(<TabBar {...props} />);
  const chips = [...view.container.querySelectorAll<HTMLElement>('.tab-chip')];
  // Chips 100 px wide, 4 px apart, as a laid-out strip would measure them.
  chips.forEach((chip, i) => {
    Object.defineProperty(chip, 'offsetLeft', { value: i * 104 });
    Object.defineProperty(chip, 'offsetWidth', { value: 100 });
  });
  const strip = view.container.querySelector<HTMLElement>('.tab-strip')!;
  Object.defineProperty(strip, 'scrollWidth', { value: chips.length * 104 });
  return { ...view, chips };
}

function dragBy(chip: HTMLElement, dx: number, dy = 0) {
  fireEvent.pointerDown(chip, { button: 0, clientX: 10, clientY: 10, pointerId: 1 });
  fireEvent.pointerMove(chip, { clientX: 10 + dx, clientY: 10 + dy, pointerId: 1 });
  fireEvent.pointerUp(chip, { clientX: 10 + dx, clientY: 10 + dy, pointerId: 1 });
  fireEvent.click(chip);
}

// jsdom has no pointer events; a mouse event with a pointer id stands in.
if (typeof window.PointerEvent === 'undefined') {
  class TestPointerEvent extends MouseEvent {
    readonly pointerId: number;
    constructor(type: string, init: PointerEventInit = {}) {
      super(type, init);
      this.pointerId = init.pointerId ?? 0;
    }
  }
  (window as unknown as { PointerEvent: unknown }).PointerEvent = TestPointerEvent;
}

beforeEach(() => {
  installFakeHost();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setTransport(null);
});

describe('the tab strip', () => {
  it('a plain click selects; the close button closes without selecting', () => {
    const { chips } = strip(tabs('/a.md', '/b.md'));
    fireEvent.click(chips[1]);
    fireEvent.click(chips[0].querySelector('.tab-chip-close')!);
    expect(calls).toEqual([
      ['select', 't1'],
      ['close', 't0'],
    ]);
  });

  it.each([
    ['5 px in both directions is a click', 5, 5, [['select', 't0']]],
    ['6 px that passes no chip is a drag that selects nothing and reorders nothing', 6, 0, []],
    ['55 px past the next chip\'s centre reorders after the settle', 55, 0, [['reorder', 't0', 't1']]],
  ])('%s', (_name, dx, dy, expected) => {
    const { chips } = strip(tabs('/a.md', '/b.md', '/c.md'));
    dragBy(chips[0], dx, dy);
    act(() => void vi.advanceTimersByTime(180));
    expect(calls).toEqual(expected);
    expect(chips.map((c) => c.style.transform)).toEqual(expected.length === 1 && dx === 55 ? ['translateX(104px)', 'translateX(-104px)', ''] : ['', '', '']);
  });

  it('two middle clicks on a chip close it', () => {
    const { chips } = strip(tabs('/a.md', '/b.md'));
    // Made together, the two clicks carry times a double click apart however slow the machine.
    const [first, second] = [1, 2].map(() => new MouseEvent('auxclick', { button: 1, bubbles: true }));
    fireEvent(chips[1], first);
    fireEvent(chips[1], second);
    fireEvent(chips[0], new MouseEvent('auxclick', { button: 2, bubbles: true }));
    expect(calls).toEqual([['close', 't1']]);
  });

  it.each([
    ['an untitled only tab: no path to copy or show, no others to close', [null], [true, true, false, true, false]],
    ['a saved tab among others: everything', ['/a.md', '/b.md'], [false, false, false, false, false]],
  ])('the menu of %s', (_name, paths, disabled) => {
    const { chips, container } = strip(tabs(...paths));
    fireEvent.contextMenu(chips[0], { clientX: 5, clientY: 5 });
    const items = [...container.querySelectorAll<HTMLButtonElement>('.context-menu button')];
    expect(items.map((b) => b.textContent)).toEqual(['Copy Path', 'Reveal in File Explorer', 'Close', 'Close Others', 'Close All']);
    expect(items.map((b) => b.disabled)).toEqual(disabled);
  });
});
