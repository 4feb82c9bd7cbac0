import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { nextTheme } from '../../foundation/theme';
import { installFakeBridge, type FakeBridge } from '../../framework/fakeBridge';
import { countText } from '../documents/countText';
import { chromeLayout } from './chromeLayout';
import { countsText, StatusBar } from './StatusBar';
import { fullScreenFailedMessage, useFullScreen } from './useFullScreen';

afterEach(cleanup);

describe('the status bar', () => {
  it.each([
    ['hello', '1 word · 5 characters · 1 line'],
    ['word', '1 word · 4 characters · 1 line'],
    ['', '0 words · 0 characters · 0 lines'],
    ['two words\nand more', '4 words · 18 characters · 2 lines'],
  ])('counts %j as %s', (text, shown) => expect(countsText(countText(text))).toBe(shown));

  it('shows the save status and the theme, and cycles the theme back in four clicks', () => {
    let theme = 'dark';
    const { container, rerender } = render(
      <StatusBar counts={countText('a')} saveStatus="saving" theme={theme} onCycleTheme={() => (theme = nextTheme(theme))} />,
    );
    const save = container.querySelector('.status-bar-save')!;
    expect(save.textContent).toBe('Saving…');
    expect(save.classList.contains('status-bar-save--saving')).toBe(true);
    const button = container.querySelector<HTMLButtonElement>('.status-bar-theme')!;
    expect(button.textContent).toBe('Dark');
    expect(button.title).toBe('Theme: Dark (click to change)');
    for (let i = 0; i < 4; i++) {
      fireEvent.click(button);
      rerender(<StatusBar counts={countText('a')} saveStatus="error" theme={theme} onCycleTheme={() => (theme = nextTheme(theme))} />);
    }
    expect(theme).toBe('dark');
    expect(container.querySelector('.status-bar-save')!.textContent).toBe('Save failed');
  });
});

describe('chromeLayout', () => {
  it.each([
    [null, false, { tabBar: true, sidebar: true, statusBar: true }],
    [{ sidebarVisible: false, statusBarVisible: true }, false, { tabBar: true, sidebar: false, statusBar: true }],
    [{ sidebarVisible: true, statusBarVisible: false }, false, { tabBar: true, sidebar: true, statusBar: false }],
    [{ sidebarVisible: true, statusBarVisible: true }, true, { tabBar: false, sidebar: false, statusBar: false }],
  ])('%j in full screen %s shows %j', (prefs, full, layout) => expect(chromeLayout(prefs, full)).toEqual(layout));
});

describe('useFullScreen', () => {
  let bridge: FakeBridge;
  beforeEach(() => {
    bridge = installFakeBridge();
    bridge.on('plugin:event|listen', () => null).on('plugin:event|unlisten', () => null).on('set_full_screen_check', () => null);
  });
  afterEach(() => bridge.uninstall());

  it('tells the window every mode and the menu every change after the first', async () => {
    bridge.on('plugin:window|set_fullscreen', () => null);
    const { rerender } = renderHook(({ on }) => useFullScreen(on, () => {}, () => {}), { initialProps: { on: false } });
    rerender({ on: true });
    rerender({ on: false });
    await vi.waitFor(() => expect(bridge.callsTo('plugin:window|set_fullscreen')).toEqual([{ value: false }, { value: true }, { value: false }]));
    expect(bridge.callsTo('set_full_screen_check')).toEqual([{ checked: true }, { checked: false }]);
  });

  it('returns to off with a message when entering fails', async () => {
    bridge.on('plugin:window|set_fullscreen', (args) => {
      if (args.value) throw { kind: 'Unknown' };
      return null;
    });
    const setMode = vi.fn();
    const onError = vi.fn();
    const { rerender } = renderHook(({ on }) => useFullScreen(on, setMode, onError), { initialProps: { on: false } });
    rerender({ on: true });
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith(fullScreenFailedMessage));
    expect(setMode).toHaveBeenCalledWith(false);
  });

  it('finds out at a resize that the window left full screen by other means', async () => {
    bridge.on('plugin:window|set_fullscreen', () => null).on('plugin:window|is_fullscreen', () => false);
    const setMode = vi.fn();
    renderHook(() => useFullScreen(true, setMode, () => {}));
    await vi.waitFor(() => expect(bridge.listenerCount('lq://resized')).toBe(1));
    act(() => bridge.emit('lq://resized', { width: 10, height: 10 }));
    await vi.waitFor(() => expect(setMode).toHaveBeenCalledWith(false));
  });
});
