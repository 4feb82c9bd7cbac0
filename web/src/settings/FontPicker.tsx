// The font family control: a button showing the current font and a searchable list of the
// recommended fonts and the families installed on the system, each drawn in its own face.

import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from '../foundation/i18n';
import { listSystemFonts } from '../foundation/ipc';
import { clamp } from '../foundation/preferences';
import { fontGroups, fontLabel, installedFontOptions, recommendedFonts, type FontOption } from './fontOptions';

export interface FontPickerProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
}

export function FontPicker({ label, value, onChange }: FontPickerProps) {
  const { t } = useTranslation();
  const id = useId();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [installedNames, setInstalledNames] = useState<string[] | null>(null);
  const [movedIndex, setMovedIndex] = useState<number | null>(null);
  const block = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);

  const recommended = useMemo<FontOption[]>(
    () => recommendedFonts.map((font) => ({ label: font.labelKey ? t(font.labelKey) : font.label, value: font.value })),
    [t],
  );
  const installed = useMemo(() => installedFontOptions(installedNames ?? []), [installedNames]);
  const allOptions = useMemo(() => [...recommended, ...installed], [recommended, installed]);
  const groups = useMemo(() => fontGroups(recommended, installed, query), [recommended, installed, query]);
  const flat = useMemo(() => groups.flatMap((group) => group.options), [groups]);
  const indexByValue = useMemo(() => {
    const map = new Map<string, number>();
    flat.forEach((option, index) => {
      if (!map.has(option.value)) map.set(option.value, index);
    });
    return map;
  }, [flat]);
  const activeFrom = (moved: number | null) => clamp(moved ?? indexByValue.get(value) ?? 0, 0, flat.length - 1);
  const activeIndex = activeFrom(movedIndex);

  // Each opening asks for the installed families again; an answer after closing is dropped.
  useEffect(() => {
    if (!open) return;
    let current = true;
    search.current?.focus();
    listSystemFonts().then(
      (names) => {
        if (current) setInstalledNames(Array.isArray(names) ? names : []);
      },
      () => {
        if (current) setInstalledNames((known) => known ?? []);
      },
    );
    return () => {
      current = false;
    };
  }, [open]);

  // A press outside the picker closes the list.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (block.current && !block.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  useEffect(() => {
    if (!open || activeIndex < 0) return;
    const option = list.current?.querySelector<HTMLElement>(`[data-index="${String(activeIndex)}"]`);
    option?.scrollIntoView?.({ block: 'nearest' });
  }, [open, activeIndex, flat]);

  const choose = (option: FontOption) => {
    onChange(option.value);
    setOpen(false);
    trigger.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    switch (event.key) {
      case 'Escape':
        setOpen(false);
        trigger.current?.focus();
        break;
      case 'ArrowDown':
        setMovedIndex((moved) => clamp(activeFrom(moved) + 1, 0, flat.length - 1));
        break;
      case 'ArrowUp':
        setMovedIndex((moved) => clamp(activeFrom(moved) - 1, 0, flat.length - 1));
        break;
      case 'Enter':
        if (activeIndex >= 0) choose(flat[activeIndex]);
        break;
      default:
        return;
    }
    event.preventDefault();
  };

  const trimmed = query.trim();
  const note =
    installedNames === null
      ? t('settings.appearance.fontLoading')
      : flat.length === 0
        ? t('settings.appearance.fontNoMatches', { query: trimmed })
        : null;
  const optionId = (index: number) => `${id}-option-${String(index)}`;
  let index = 0;

  return (
    <div className="settings-field">
      <span className="settings-field-label" id={`${id}-label`}>
        {label}
      </span>
      <div className="font-picker" ref={block} onKeyDown={onKeyDown}>
        <button
          ref={trigger}
          type="button"
          className="font-picker-trigger"
          style={{ fontFamily: value }}
          aria-haspopup="listbox"
          aria-expanded={open}
          aria-labelledby={`${id}-label`}
          onClick={() => {
            setQuery('');
            setMovedIndex(null);
            setOpen((was) => !was);
          }}
        >
          {fontLabel(allOptions, value)}
        </button>
        {open && (
          <div className="font-picker-popover">
            <input
              ref={search}
              type="search"
              className="font-picker-search"
              placeholder={t('settings.appearance.fontSearch')}
              aria-label={t('settings.appearance.fontSearch')}
              aria-controls={`${id}-list`}
              aria-activedescendant={activeIndex >= 0 ? optionId(activeIndex) : undefined}
              autoComplete="off"
              value={query}
              onChange={(event) => {
                setQuery(event.currentTarget.value);
                setMovedIndex(null);
              }}
            />
            <div ref={list} id={`${id}-list`} className="font-picker-list" role="listbox" aria-labelledby={`${id}-label`}>
              {groups.map((group) => (
                <div key={group.titleKey} role="group" aria-label={t(group.titleKey)}>
                  <div className="font-picker-group-title">{t(group.titleKey)}</div>
                  {group.options.map((option) => {
                    const at = index++;
                    return (
                      <div
                        key={`${group.titleKey}:${option.value}`}
                        id={optionId(at)}
                        data-index={at}
                        role="option"
                        aria-selected={option.value === value}
                        className={at === activeIndex ? 'font-picker-option font-picker-option-active' : 'font-picker-option'}
                        style={{ fontFamily: option.value }}
                        onClick={() => choose(option)}
                      >
                        {option.label}
                      </div>
                    );
                  })}
                </div>
              ))}
            </div>
            {note !== null && <p className="font-picker-note">{note}</p>}
          </div>
        )}
      </div>
    </div>
  );
}
